/*
 * Supplies the application's colours and icons. Each colour accessor picks one of two fixed RGB
 * values by asking darkAppearance, which reads the window colour of the current application
 * palette. The answer therefore follows the palette at the moment of the call, so a caller gets
 * new colours after a palette change only by calling again. Icons come from the resource tree
 * under :/icons/. Menu icons and symbol icons combine the desktop icon theme with the bundled
 * SVGs, in opposite orders of preference.
 */
#include "shell/NamedAssets.h"

#include <QApplication>
#include <QFile>
#include <QPalette>

namespace {

bool darkAppearance()
{
    const QColor window = QApplication::palette().color(QPalette::Window);
    // Lightness below one half counts as dark. A window colour of 0x202020 has a lightness of
    // about 0.13, so the dark values are used.
    return window.lightnessF() < 0.5;
}

QColor appearanceColor(QRgb light, QRgb dark)
{
    // Alpha in a QRgb passed to fromRgb is ignored, so values written as 0xRRGGBB come out opaque.
    return QColor::fromRgb(darkAppearance() ? dark : light);
}

QIcon ownIcon(const char *fileName)
{
    // For example, "snippet-copied.svg" becomes ":/icons/snippet-copied.svg".
    return QIcon(QStringLiteral(":/icons/") + QLatin1String(fileName));
}

} // namespace

namespace NamedColors {

QColor accentColor()
{
    return appearanceColor(0x2f6fb5, 0x4f93dc);
}
QColor darkerAccentColor()
{
    return appearanceColor(0x24578f, 0x3b7fc4);
}
QColor disabledColor()
{
    return appearanceColor(0xc8c8cc, 0x5a5a5e);
}
QColor darkerDisabledColor()
{
    return appearanceColor(0xa8a8ad, 0x46464a);
}
QColor exampleTextBackground()
{
    return appearanceColor(0xf2f4f7, 0x2b2d31);
}
QColor termTagBackgroundColor()
{
    return appearanceColor(0xdce8f5, 0x2d4661);
}
QColor welcomeGradientBackground()
{
    return appearanceColor(0xeaf2fb, 0x1c2633);
}
QColor windowBackgroundColor()
{
    // This accessor returns the palette's own window colour as it is, not one of a fixed pair.
    return QApplication::palette().color(QPalette::Window);
}

} // namespace NamedColors

namespace NamedImages {

QIcon appIcon()
{
    return ownIcon("zorvan-scrivel.svg");
}
QIcon appIconProMac()
{
    return appIcon();
}
QIcon renderedAppIcon()
{
    return appIcon();
}
QIcon documentOnDocumentBadgeMinus()
{
    return ownIcon("document-on-document-badge-minus.svg");
}
QIcon openai()
{
    return ownIcon("language-model-provider.svg");
}
QIcon statusbarZorvan()
{
    return ownIcon("statusbar-zorvan.svg");
}
QIcon statusbarZorvanHollowed()
{
    return ownIcon("statusbar-zorvan-hollowed.svg");
}
QIcon snippetCopied()
{
    // Uses the theme's edit-copy icon when the theme has one, otherwise the bundled SVG.
    return QIcon::fromTheme(QStringLiteral("edit-copy"), ownIcon("snippet-copied.svg"));
}

namespace {

QString ownMenuIconPath(const QString &themeName)
{
    return QStringLiteral(":/icons/menu/") + themeName + QStringLiteral(".svg");
}

} // namespace

QIcon menuIcon(const QString &themeName)
{
    const QString own = ownMenuIconPath(themeName);
    // The fallback is empty when no bundled file exists, so a name found in neither place gives a
    // null icon.
    return QIcon::fromTheme(themeName, QFile::exists(own) ? QIcon(own) : QIcon());
}

QIcon symbolIcon(const QString &themeName)
{
    const QString own = ownMenuIconPath(themeName);
    // The bundled one-colour file wins here, which is the reverse of menuIcon's order.
    if (QFile::exists(own))
        return QIcon(own);
    const QString symbolic = themeName + QStringLiteral("-symbolic");
    // For "edit-copy", the theme's "edit-copy-symbolic" is used when it exists; otherwise plain
    // "edit-copy" is used.
    return QIcon::hasThemeIcon(symbolic) ? QIcon::fromTheme(symbolic) : QIcon::fromTheme(themeName);
}

} // namespace NamedImages
