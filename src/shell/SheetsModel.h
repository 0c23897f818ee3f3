#pragma once

#include "platform/SharedInstance.h"

#include <QObject>

class HSCategory;
class HSSnippet;

// Which folder or snippet has its settings sheet open over the main window;
// none closes the sheet.
class SheetsModel : public QObject
{
    Q_OBJECT

public:
    static SheetsModel &shared() { return SharedInstance<SheetsModel>::get(); }
    static void resetForTesting() { SharedInstance<SheetsModel>::reset(); }

    HSCategory *categoryBeingEdited() const { return m_categoryBeingEdited; }
    void setCategoryBeingEdited(HSCategory *category);
    HSSnippet *snippetBeingEdited() const { return m_snippetBeingEdited; }
    void setSnippetBeingEdited(HSSnippet *snippet);
    bool categoryBeingEditedIsNew() const { return m_categoryBeingEditedIsNew; }
    void setCategoryBeingEditedIsNew(bool isNew);

Q_SIGNALS:
    void categoryBeingEditedChanged();
    void snippetBeingEditedChanged();
    void categoryBeingEditedIsNewChanged();

private:
    friend class SharedInstance<SheetsModel>;
    SheetsModel() = default;

    HSCategory *m_categoryBeingEdited = nullptr;
    HSSnippet *m_snippetBeingEdited = nullptr;
    bool m_categoryBeingEditedIsNew = false;
};
