/*
 * Stands in for the services the library's main window needs, so tests can supply only the parts
 * they use. Each service method calls the matching std::function field when the test has set it.
 * Otherwise it returns nullptr or does nothing. A test sets the fields before the window asks for
 * a service; clearing a field makes that service neutral again.
 */
#pragma once

#include "library/LibraryServices.h"

#include <functional>

// What the main window takes from the subsystems above it, each part given
// by the test's function when it set one and neutral otherwise.
class FakeLibraryServices final : public LibraryServices
{
public:
    // Besides backing snippetEditor, its presence alone decides offersSnippetEditor.
    std::function<QWidget *(Snippet *snippet)> onSnippetEditor;
    std::function<QDialog *(Snippet *snippet, QWidget *parent)> onPresentSnippetSettings;
    std::function<QWidget *()> onLabeledMacroList;
    std::function<QWidget *()> onMacroEditor;
    std::function<QMenu *(QWidget *parent)> onInsertMacroMenu;
    std::function<void(QMenu *menu, const QString &title, CategoryType type, Category *folder)> onAddExportMenu;
    std::function<QMimeData *(const QList<Snippet *> &snippets)> onDragData;
    std::function<QWidget *(const QTextDocument &text)> onReadOnlySnippetText;
    std::function<void()> onOpenSettings;
    std::function<QWidget *(Snippet *snippet, QWidget *parent, std::function<void()> finished)> onAbbreviationField;

    // True exactly when the test assigned onSnippetEditor; the window can read this before it asks
    // for an editor.
    bool offersSnippetEditor() override { return bool(onSnippetEditor); }
    QWidget *snippetEditor(Snippet *snippet) override { return onSnippetEditor ? onSnippetEditor(snippet) : nullptr; }
    QDialog *presentSnippetSettings(Snippet *snippet, QWidget *parent) override
    {
        return onPresentSnippetSettings ? onPresentSnippetSettings(snippet, parent) : nullptr;
    }
    QWidget *labeledMacroList() override { return onLabeledMacroList ? onLabeledMacroList() : nullptr; }
    QWidget *macroEditor() override { return onMacroEditor ? onMacroEditor() : nullptr; }
    QMenu *insertMacroMenu(QWidget *parent) override { return onInsertMacroMenu ? onInsertMacroMenu(parent) : nullptr; }
    void addExportMenu(QMenu *menu, const QString &title, CategoryType type, Category *folder) override
    {
        if (onAddExportMenu)
            onAddExportMenu(menu, title, type, folder);
    }
    QMimeData *dragData(const QList<Snippet *> &snippets) override
    {
        return onDragData ? onDragData(snippets) : nullptr;
    }
    QWidget *readOnlySnippetText(const QTextDocument &text) override
    {
        return onReadOnlySnippetText ? onReadOnlySnippetText(text) : nullptr;
    }
    void openSettings() override
    {
        if (onOpenSettings)
            onOpenSettings();
    }
    QWidget *abbreviationField(Snippet *snippet, QWidget *parent, std::function<void()> finished) override
    {
        // The finished callback is moved into the test's function, which then owns it and decides
        // when to call it.
        return onAbbreviationField ? onAbbreviationField(snippet, parent, std::move(finished)) : nullptr;
    }
};
