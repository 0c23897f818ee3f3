// Secondary texts stay readable in every desktop palette, also one that
// brings no placeholder colour of its own.

#include "shell/ReadablePlaceholder.h"

#include "support/DarkPalette.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A dark palette as Qt reads it from a KDE colour scheme: every colour but
// the placeholder, which stays Qt's half-transparent black.
QPalette darkWithoutPlaceholder()
{
    QPalette palette = darkPalette();
    const QColor qtDefault(0, 0, 0, 128);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::PlaceholderText, qtDefault);
    return palette;
}

QPalette lightWithQtDefaultPlaceholder()
{
    QPalette palette(Qt::black, QColor(0xef, 0xef, 0xef), Qt::white, Qt::darkGray, Qt::gray, Qt::black, Qt::white,
                     Qt::white, QColor(0xef, 0xef, 0xef));
    palette.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
    return palette;
}

// The grey difference between a colour drawn on `background` and the background.
int contrast(const QColor &color, const QColor &background)
{
    const double alpha = color.alphaF();
    const int shown = int(alpha * qGray(color.rgb()) + (1 - alpha) * qGray(background.rgb()));
    return std::abs(shown - qGray(background.rgb()));
}

TEST(ReadablePlaceholder, AMissingPlaceholderOnADarkPaletteBecomesTheTextAtHalfStrength)
{
    const QPalette readable = withReadablePlaceholder(darkWithoutPlaceholder());
    const QColor placeholder = readable.color(QPalette::Active, QPalette::PlaceholderText);
    EXPECT_EQ(placeholder.rgb(), darkPalette().color(QPalette::Text).rgb());
    EXPECT_EQ(placeholder.alpha(), 128);
    EXPECT_GE(contrast(placeholder, readable.color(QPalette::Window)), 64);
    EXPECT_GE(contrast(placeholder, readable.color(QPalette::Base)), 64);
}

TEST(ReadablePlaceholder, APaletteWhosePlaceholderReadsIsLeftAsItIs)
{
    for (const QPalette &palette : {darkPalette(), lightWithQtDefaultPlaceholder()})
        EXPECT_EQ(withReadablePlaceholder(palette), palette);
}

TEST(ReadablePlaceholder, TheApplicationKeepsItAcrossAChangeToADarkPalette)
{
    auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    const QPalette before = QApplication::palette();
    std::unique_ptr<QObject> watcher(keepPlaceholderTextReadable(*application));
    QApplication::setPalette(darkWithoutPlaceholder());
    QCoreApplication::processEvents();
    const QPalette shown = QApplication::palette();
    EXPECT_GE(contrast(shown.color(QPalette::PlaceholderText), shown.color(QPalette::Window)), 64);
    QApplication::setPalette(before);
}

} // namespace
