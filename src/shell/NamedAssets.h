#pragma once

#include <QColor>
#include <QIcon>

// The application's named colours and images, one accessor per entry, so
// that views never spell the names out. Colours follow the palette's light
// or dark appearance; images are icons the project draws itself (SVG).
namespace NamedColors {
QColor accentColor();
QColor darkerAccentColor();
QColor disabledColor();
QColor darkerDisabledColor();
QColor exampleTextBackground();
QColor termTagBackgroundColor();
QColor welcomeGradientBackground();
QColor windowBackgroundColor();
} // namespace NamedColors

namespace NamedImages {
QIcon appIcon();
QIcon appIconProMac();
QIcon renderedAppIcon();
QIcon documentOnDocumentBadgeMinus();
QIcon openai();
// The status item's images: normal and the hollow variant of the expansion flash.
QIcon statusbarZorvan();
QIcon statusbarZorvanHollowed();
// The copy confirmation's symbol: the theme's copy icon, or our own.
QIcon snippetCopied();
// A menu's symbol by its freedesktop icon name: the theme's where it has one,
// else our own, so that a desktop without an icon theme shows it too.
QIcon menuIcon(const QString &themeName);
// The same symbol for drawing in one colour: only its shape counts, so our
// own one-colour drawing comes first, then the theme's symbolic form; a
// theme's full-colour picture would fill its whole outline.
QIcon symbolIcon(const QString &themeName);
} // namespace NamedImages
