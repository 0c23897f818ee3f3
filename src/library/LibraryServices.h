#pragma once

#include "store/CategoryType.h"

#include <QList>
#include <QString>

#include <functional>

class Category;
class Snippet;
class QDialog;
class QMenu;
class QMimeData;
class QTextDocument;
class QWidget;

// What the main window takes from the subsystems above it (the editor, the
// macro editors, import and export, the settings window). The application
// installs its implementation in the ServiceRegistry at start-up (src/app).
// Without one each part answers none and its place stays as described;
// tests install a fake.
class LibraryServices
{
public:
    virtual ~LibraryServices() = default;

    // The installed services, or the neutral ones.
    static LibraryServices &current();

    // Whether the detail column has an editor; without one it shows the
    // snippet's preview alone.
    virtual bool offersSnippetEditor() { return false; }
    // The editor of one snippet in the detail column (text, chips, formatting
    // bar, title and abbreviation fields).
    virtual QWidget *snippetEditor(Snippet * /*snippet*/) { return nullptr; }
    // Opens the snippet settings sheet over `parent` (it deletes itself when
    // closed) and answers it. Without it no sheet opens.
    virtual QDialog *presentSnippetSettings(Snippet * /*snippet*/, QWidget * /*parent*/) { return nullptr; }
    // The content and detail columns of Labeled Macros.
    virtual QWidget *labeledMacroList() { return nullptr; }
    // The macro editor: the detail of Labeled Macros and the content of the
    // macro edit sheet. Without it no sheet opens.
    virtual QWidget *macroEditor() { return nullptr; }
    // The "Insert Macro" menu of the detail's toolbar. Without it the toolbar has none.
    virtual QMenu *insertMacroMenu(QWidget * /*parent*/) { return nullptr; }
    // Adds the export submenu of one scope to `menu`.
    virtual void addExportMenu(QMenu * /*menu*/, const QString & /*title*/, CategoryType /*type*/,
                               Category * /*folder*/)
    {
    }
    // The drag data of snippets dragged out of the list (their own files and
    // object URIs). Without it the rows cannot be dragged.
    virtual QMimeData *dragData(const QList<Snippet *> & /*snippets*/) { return nullptr; }
    // A read-only view of a snippet text with its macros as chips (the
    // examples' text). Without it the text shows its macro strings.
    virtual QWidget *readOnlySnippetText(const QTextDocument & /*text*/) { return nullptr; }
    // Opens the settings window.
    virtual void openSettings() {}
    // Puts the formatting bar of `editor` (one made by snippetEditor) into
    // `host`, above the editor and the preview beside it, or back into the
    // editor when `host` is null.
    virtual void placeFormatBar(QWidget * /*editor*/, QWidget * /*host*/) {}
    // The abbreviation field of a snippet list row. It validates and stores
    // the abbreviation itself (and reports a rejected one); `finished` is
    // called once the user is done with it. Without one, rows only show the
    // abbreviation.
    virtual QWidget *abbreviationField(Snippet * /*snippet*/, QWidget * /*parent*/,
                                       std::function<void()> /*finished*/)
    {
        return nullptr;
    }
};
