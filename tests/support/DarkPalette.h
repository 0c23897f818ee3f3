#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

// The palette a desktop in dark mode gives, for the tests that draw windows
// in both appearances.
inline QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2e));
    dark.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xea));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x20));
    dark.setColor(QPalette::AlternateBase, QColor(0x33, 0x33, 0x36));
    dark.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xea));
    dark.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3d));
    dark.setColor(QPalette::ButtonText, QColor(0xe8, 0xe8, 0xea));
    dark.setColor(QPalette::Highlight, QColor(0x3b, 0x7f, 0xc4));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0xa0));
    return dark;
}

// Runs `draw` once in the application's own (light) palette and once in the
// dark one, named "light" and "dark", and puts the light palette back. A fatal
// failure in the light round skips the dark one.
inline void inLightAndDarkPalettes(const std::function<void(const QString &appearance, const QPalette &palette)> &draw)
{
    const QPalette light = QApplication::palette();
    for (const auto &[appearance, palette] :
         {std::pair{QStringLiteral("light"), light}, std::pair{QStringLiteral("dark"), darkPalette()}}) {
        QApplication::setPalette(palette);
        draw(appearance, palette);
        if (::testing::Test::HasFatalFailure())
            break;
    }
    QApplication::setPalette(light);
}
