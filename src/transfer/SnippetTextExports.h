#pragma once

#include <QSet>
#include <QString>

class Snippet;

// The text forms of one exported snippet: the displayed title, the stored
// abbreviation (empty when none) and the plain text with macro strings.
struct SnippetTextExport {
    QString title;
    QString abbreviation;
    QString plainText;

    static SnippetTextExport of(Snippet &snippet);
};

namespace SnippetTextExports {

// Two tab-separated lines: the localized header "Title", "Abbreviation",
// "Text", then the snippet. A field that holds a tab, a line break or a
// double quote is quoted, its quotes doubled, so that a multi-line text
// stays one record; other fields are written as they are.
QString csvText(const SnippetTextExport &snippet);
// "Title: …", "Abbreviation: …" and "Text: …" on three lines.
QString plainText(const SnippetTextExport &snippet);

// A free path in `folder` for a file named after `title` with `extension`:
// the title's file name ("Untitled" when nothing of it is left), with " 2",
// " 3", … added when that name is taken on disk or in `taken`, which
// receives the answer.
QString uniqueFilePath(const QString &folder, const QString &title, const QString &extension, QSet<QString> &taken);

} // namespace SnippetTextExports
