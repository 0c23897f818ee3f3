#pragma once

#include "store/CategorySelection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class Category;
class Snippet;
class ManagedObjectContext;
class QTextDocument;

// What the store asks of higher layers. Each is an interface that the layer
// which owns it installs in the ServiceRegistry at start-up; while none is
// installed the store does without (tests install fakes).

// The main window's shared models (navigation, list, sheets, window manager).
class StoreNavigation
{
public:
    virtual ~StoreNavigation() = default;
    virtual QList<Snippet *> selectedSnippets() const = 0;
    // Without copying the selection, which may hold every snippet of the library.
    virtual bool isSelected(const Snippet *snippet) const = 0;
    virtual void setSelectedSnippets(const QList<Snippet *> &snippets) = 0;
    virtual std::optional<CategorySelection> categorySelection() const = 0;
    virtual void setCategorySelection(const CategorySelection &selection) = 0;
    // The snippet list scrolls to this snippet (`scrollToNextSelection`).
    virtual void scrollToSnippet(Snippet *snippet) = 0;
    // Opens the folder settings sheet on a folder that was just made.
    virtual void editNewFolder(Category *folder) = 0;
    // Gives the shared editor text view the keyboard focus, when it has a window.
    virtual void focusEditor() = 0;
};

// The import window and the importer of the transfer layer.
class SnippetImportHandler
{
public:
    virtual ~SnippetImportHandler() = default;
    // Opens the import window listing `files`; false when it cannot be shown.
    // `filesLeftOut` names files handed in with them that are not imported,
    // each a sentence saying why: one message names them with the import's
    // own problems once it is over (or when the window closes without one).
    virtual bool showImportWindow(const QList<QUrl> &files, bool importAsPlainText, const QStringList &filesLeftOut)
        = 0;
    // Imports straight into `target` (none: no folder); `done` gets the new
    // snippets once all are made (an import runs on from the event loop).
    // `filesLeftOut` as for `showImportWindow`.
    using SnippetsDone = std::function<void(const QList<Snippet *> &snippets)>;
    virtual void importSnippets(Category *target, const QList<QUrl> &files, bool importAsPlainText,
                                ManagedObjectContext *context, SnippetsDone done, const QStringList &filesLeftOut)
        = 0;
    // Tells the user that nothing could be imported (the system beep).
    virtual void beep() = 0;
    // Shows the image snippets made from picture files handed in, and names
    // each file that was neither imported nor a picture, and why, with the
    // kinds that can be imported; while an import window is open or an
    // import runs, in its one message once it is over.
    virtual void showPictureSnippets(const QList<Snippet *> &made, const QStringList &leftOut)
    {
        Q_UNUSED(made);
        Q_UNUSED(leftOut);
    }
};

// The folder shortcuts of the status-bar menu layer.
class CategoryShortcutRegistrar
{
public:
    virtual ~CategoryShortcutRegistrar() = default;
    virtual void registerShortcut(Category *folder) = 0;
    virtual void unregisterShortcut(Category *folder) = 0;
};

// The macro engine's services for snippet texts.
class SnippetMacroServices
{
public:
    virtual ~SnippetMacroServices() = default;
    // The text with date macros expanded and input macros as their default text (titles).
    virtual QString expandedTitleText(const QString &plainText) = 0;
    // The text with every macro replaced by its placeholder.
    virtual QString replaceMacrosWithPlaceholders(const QString &plainText) = 0;
    // `document` with its macro strings shown as chips (editor text), changed
    // in place: a copy of a long text would cost as much again.
    virtual std::unique_ptr<QTextDocument> documentWithChips(std::unique_ptr<QTextDocument> document) = 0;
    // A copy of `document` with every chip replaced by its macro string; null
    // when it holds no chip, as it then serves as it is.
    virtual std::unique_ptr<QTextDocument> documentWithMacroStrings(const QTextDocument &document) = 0;
    // The editor text of `snippet` changed: refresh the preview when it is shown.
    virtual void snippetTextEdited(Snippet *snippet) = 0;
};
