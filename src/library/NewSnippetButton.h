#pragma once

class QAction;
class QObject;

// "New Snippet": a snippet where the sidebar selection points (a folder, a
// built-in category, or All Snippets without a selection).
namespace NewSnippetButton {
void createSnippet();
QAction *makeAction(QObject *parent);
} // namespace NewSnippetButton
