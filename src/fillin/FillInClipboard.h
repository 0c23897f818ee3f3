#pragma once

#include <QString>

#include <optional>

class QTextDocument;

// The general clipboard as the fill-in window uses it. GUI thread only.
namespace FillInClipboard {

// The clipboard's plain text, or none when it holds no text.
std::optional<QString> plainText();
// Replaces the clipboard's contents by the document in its plain, HTML and
// RTF forms.
void write(const QTextDocument &text);

} // namespace FillInClipboard
