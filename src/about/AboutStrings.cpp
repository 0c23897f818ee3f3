/*
 * Looks up the about window's texts through Qt's translation under the AboutView context, and
 * picks its background colour from the palette. Two keys stand for longer English texts; every
 * other key is translated as written.
 */
#include "about/AboutStrings.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>

namespace AboutStrings {

namespace {

// The entries whose key is not their English text.
const char *englishText(const char *key)
{
    // The key is wrapped in a QByteArray so that keys are compared by their characters, not by
    // pointer.
    const QByteArray name(key);
    if (name == "SHOUTOUT")
        return QT_TRANSLATE_NOOP("AboutView", "Made for everyone who types the same things again and again.");
    if (name == "DEFAULT_DEVELOPER_DESCRIPTION")
        return QT_TRANSLATE_NOOP("AboutView",
                                 "Zorvan Scrivel for Linux is made by a small team of developers who write a lot of "
                                 "text. We build it to be correct on every keyboard layout, fast with tens of "
                                 "thousands of snippets, and careful with your clipboard and your data.\n\n"
                                 "Your snippets never leave your computer unless *you* send one to a language-model "
                                 "service of your choice.");
    return key;
}

} // namespace

QString text(const char *key)
{
    return QCoreApplication::translate("AboutView", englishText(key));
}

QString developerName()
{
    return QCoreApplication::translate("AboutView", "The Zorvan Scrivel developers");
}

QColor aboutWindowBackgroundColor()
{
    // Lightness runs from 0 to 255. A window colour of lightness 40 is below 128, so it counts as
    // dark and gets the dark background.
    const bool dark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    return dark ? QColor(0x26, 0x28, 0x2c) : QColor(0xf6, 0xf4, 0xf0);
}

} // namespace AboutStrings
