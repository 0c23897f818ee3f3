#pragma once

#include <QByteArray>
#include <QString>

// Windows code pages as RTF names them (\ansicpgN, \fcharsetN), decoded
// through Qt's converters. Unknown code pages decode as Windows-1252.
namespace CodePage {

inline constexpr int windowsLatin1 = 1252;
inline constexpr int macRoman = 10000;

// The code page of a font's \fcharsetN; 0 when the charset leaves the document's code page.
int forCharset(int charset);
QString decode(int codePage, const QByteArray &bytes);

} // namespace CodePage
