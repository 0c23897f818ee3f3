#pragma once

#include "store/SnippetType.h"

#include <QSize>
#include <QWidget>

#include <memory>
#include <optional>

class QImage;
class QLabel;
class QPushButton;
class QTextDocument;
class QTextEdit;

// Shows one own snippet file: its text with the macros as chips, its title
// and its abbreviation. Files come from anywhere, so reading is bounded: a
// file over 10 MB, one that is no property list of a snippet, or whose text
// cannot be read shows the empty preview.
class SnippetFilePreview : public QWidget
{
    Q_OBJECT

public:
    static constexpr qint64 kMaximumFileBytes = 10 * 1024 * 1024;
    // Previews show text at this size: the previewer has no settings.
    static constexpr double kTextSize = 14.0;
    static constexpr QSize kWindowSize{600, 400};

    explicit SnippetFilePreview(QWidget *parent = nullptr);

    // Renders the file; answers whether a snippet was shown (else the preview
    // is empty and says why).
    bool preparePreviewOfFile(const QString &path);
    // The window's title for the file: its name, not the path it was given by.
    static QString titleForFile(const QString &path);
    // Shows the preview of `path` as a window of its own, titled after the
    // file, sized to the screen and placed by the window manager, so that a
    // second preview opens beside the first. Reading is over by then: the
    // process's time limit, which guards reading, is cancelled, since the
    // user reads the window as long as they like. Escape, Ctrl+W and Ctrl+Q
    // close it. Called once.
    void showWindow(const QString &path);
    // The snippet's text drawn on a page of `side` × `side` pixels, in a
    // size that can be read there (a file manager's thumbnail).
    QImage thumbnail(int side) const;
    // The text as a thumbnail lays it out on its page: each chip written as
    // its symbol and words on a tint, never broken inside a word.
    std::unique_ptr<QTextDocument> thumbnailText() const;

    std::optional<SnippetType> snippetType() const { return m_snippetType; }
    QTextEdit *snippetTextView() const { return m_text; }
    QWidget *stackView() const { return m_stack; }
    // The title, shown as a label: the preview is read, not edited.
    QLabel *titleTextField() const { return m_title; }
    QPushButton *abbreviationButton() const { return m_abbreviation; }
    // Why the preview is empty; hidden while a snippet is shown.
    QLabel *emptyNote() const { return m_emptyNote; }

private:
    bool showSnippet(const QVariantMap &snippet);
    bool showEmpty(const QString &reason);

    QWidget *m_stack;
    QLabel *m_title;
    QPushButton *m_abbreviation;
    QTextEdit *m_text;
    QLabel *m_emptyNote;
    std::optional<SnippetType> m_snippetType;
};
