/*
 * A process-wide model, reached through shared(), of which folder or snippet has its sheet open
 * and whether that folder is newly made. The pointers are held without ownership, and each setter
 * signals only on a real change. resetForTesting drops the shared instance, so a test starts again
 * from null pointers and false.
 */
#pragma once

#include "platform/SharedInstance.h"

#include <QObject>

class Category;
class Snippet;

// Which folder or snippet has its settings sheet open over the main window;
// none closes the sheet.
class SheetsModel : public QObject
{
    Q_OBJECT

public:
    static SheetsModel &shared() { return SharedInstance<SheetsModel>::get(); }
    static void resetForTesting() { SharedInstance<SheetsModel>::reset(); }

    Category *categoryBeingEdited() const { return m_categoryBeingEdited; }
    void setCategoryBeingEdited(Category *category);
    Snippet *snippetBeingEdited() const { return m_snippetBeingEdited; }
    void setSnippetBeingEdited(Snippet *snippet);
    bool categoryBeingEditedIsNew() const { return m_categoryBeingEditedIsNew; }
    void setCategoryBeingEditedIsNew(bool isNew);

Q_SIGNALS:
    void categoryBeingEditedChanged();
    void snippetBeingEditedChanged();
    void categoryBeingEditedIsNewChanged();

private:
    friend class SharedInstance<SheetsModel>;
    SheetsModel() = default;

    Category *m_categoryBeingEdited = nullptr;
    Snippet *m_snippetBeingEdited = nullptr;
    bool m_categoryBeingEditedIsNew = false;
};
