#pragma once

#include "editor/EditorSnippetSettingsView.h"
#include "editor/SnippetEditorTextView.h"
#include "editor/SnippetImagesView.h"
#include "editor/SnippetTextStyleFormatEditorBar.h"
#include "store/RecordPointer.h"
#include "store/Snippet.h"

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
    explicit SnippetEditorView(Snippet *snippet = nullptr, QWidget *parent = nullptr);
    ~SnippetEditorView() override;

    Snippet *snippet() const { return m_snippet; }
    void setSnippet(Snippet *snippet);

    SnippetTextStyleFormatEditorBar *formatBar() const { return m_formatBar; }
    // Where the formatting bar goes: into `host` (whose layout takes it, as
    // above the text and a preview beside it), or back above the text with none.
    void setFormatBarHost(QWidget *host);
    // The same for an editor known only as a widget; other widgets are left alone.
    static void placeFormatBar(QWidget *editor, QWidget *host);
    SnippetEditorTextView *textEditor() const { return m_textEditor; }
    SnippetImagesView *imagesView() const { return m_imagesView; }
    EditorSnippetSettingsView *settingsBar() const { return m_settingsBar; }

private:
    void rebuild();
    void placeFormatBar();

    RecordPointer<Snippet> m_snippet;
    QVBoxLayout *m_layout = nullptr;
    // The parts shown; children of this view, but the formatting bar while it has a host.
    QPointer<SnippetTextStyleFormatEditorBar> m_formatBar;
    QPointer<QWidget> m_formatBarHost;
    SnippetEditorTextView *m_textEditor = nullptr;
    SnippetImagesView *m_imagesView = nullptr;
    EditorSnippetSettingsView *m_settingsBar = nullptr;
    QMetaObject::Connection m_typeConnection;
    int m_shownType = -1;
};
