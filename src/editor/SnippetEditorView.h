#pragma once

#include "editor/EditorSnippetSettingsView.h"
#include "editor/SnippetEditorTextView.h"
#include "editor/SnippetImagesView.h"
#include "editor/SnippetTextStyleFormatEditorBar.h"
#include "store/HSSnippet.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

// The whole editor of one snippet, for the detail area of the main window:
// the formatting bar of a formatted snippet (while "ShowFormatInspector" is
// on), the text view with its macro chips or, for an image snippet, the
// image grid, and the title and abbreviation bar (while
// "ShowTitleAndAbbreviationBelowEditor" is on). Its parts follow the
// snippet's type and those settings.
class SnippetEditorView : public QWidget
{
    Q_OBJECT

public:
    explicit SnippetEditorView(HSSnippet *snippet = nullptr, QWidget *parent = nullptr);
    ~SnippetEditorView() override;

    HSSnippet *snippet() const { return m_snippet; }
    void setSnippet(HSSnippet *snippet);

    SnippetTextStyleFormatEditorBar *formatBar() const { return m_formatBar; }
    SnippetEditorTextView *textEditor() const { return m_textEditor; }
    SnippetImagesView *imagesView() const { return m_imagesView; }
    EditorSnippetSettingsView *settingsBar() const { return m_settingsBar; }

private:
    void rebuild();

    QPointer<HSSnippet> m_snippet;
    QVBoxLayout *m_layout = nullptr;
    // The parts shown; children of this view.
    SnippetTextStyleFormatEditorBar *m_formatBar = nullptr;
    SnippetEditorTextView *m_textEditor = nullptr;
    SnippetImagesView *m_imagesView = nullptr;
    EditorSnippetSettingsView *m_settingsBar = nullptr;
    QMetaObject::Connection m_typeConnection;
    int m_shownType = -1;
};
