#pragma once

#include <QString>

#include <memory>
#include <optional>

class QTextDocument;

// The general clipboard as the fill-in window uses it. GUI thread only.
namespace FillInClipboard {

// The clipboard's plain text, or none when it holds no text.
std::optional<QString> plainText();
// Replaces the clipboard's contents by the document in its plain, HTML and
// RTF forms. Takes the document: HTML and RTF are written from it on another
// thread, and a reader of those forms waits until they are made; the caller
// must not touch it afterwards.
void write(std::shared_ptr<QTextDocument> text);

} // namespace FillInClipboard
