// Symbols stay visible in every palette: a one-colour symbol drawn close to
// the window's colour is drawn in the text colour; other pictures keep theirs.

#include "widgets/ReadableIcon.h"

#include "support/DarkPalette.h"

#include <QApplication>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr double kReadable = 2.5;

// A 16 px icon on transparency, drawn by `paint`.
template <typename Paint> QIcon drawnIcon(Paint paint)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter);
    painter.end();
    return QIcon(pixmap);
}

// A symbol as icon themes draw them: one dark grey on transparency.
QIcon symbol(const QColor &ink)
{
    return drawnIcon([&ink](QPainter &painter) {
        painter.setPen(QPen(ink, 2));
        for (int y : {4, 8, 12})
            painter.drawLine(3, y, 13, y);
    });
}

QIcon picture()
{
    return drawnIcon([](QPainter &painter) {
        painter.fillRect(2, 2, 6, 12, QColor(0x20, 0x40, 0xa0));
        painter.fillRect(8, 2, 6, 12, QColor(0x80, 0x10, 0x10));
    });
}

// A full-colour theme icon drawn in shades of light grey, like a gear.
QIcon shadedGrey()
{
    return drawnIcon([](QPainter &painter) {
        painter.fillRect(2, 2, 12, 12, QColor(0xc8, 0xc8, 0xc8));
        painter.fillRect(5, 5, 6, 6, QColor(0xf4, 0xf4, 0xf4));
    });
}

QColor windowColor()
{
    return QApplication::palette().color(QPalette::Window);
}

double shownContrast(const QIcon &icon, QIcon::Mode mode = QIcon::Normal)
{
    return ReadableIcon::contrastWith(icon.pixmap(QSize(16, 16), mode).toImage(), windowColor());
}

class ReadableIconTest : public ::testing::Test
{
protected:
    void TearDown() override { QApplication::setPalette(light); }
    const QPalette light = QApplication::palette();
    const QColor themeGrey = QColor(0x2e, 0x34, 0x36);
};

TEST_F(ReadableIconTest, ADarkSymbolOnADarkWindowIsDrawnInTheTextColour)
{
    QApplication::setPalette(darkPalette());
    const QIcon theme = symbol(themeGrey);
    ASSERT_LT(shownContrast(theme), kReadable) << "the theme's symbol itself is hard to see";
    const QIcon readable = ReadableIcon::of(theme);
    EXPECT_GE(shownContrast(readable), 4.5);
    EXPECT_GE(shownContrast(readable, QIcon::Disabled), 1.5) << "a disabled symbol is fainter but still there";
}

TEST_F(ReadableIconTest, AReadableSymbolAndAColouredPictureAreDrawnAsTheThemeDrawsThem)
{
    const struct {
        const char *what;
        QPalette palette;
        QIcon icon;
    } cases[] = {
        {"a dark symbol on a light window", light, symbol(themeGrey)},
        {"a light symbol on a dark window", darkPalette(), symbol(QColor(0xe0, 0xe0, 0xe0))},
        {"a coloured picture on a dark window", darkPalette(), picture()},
        {"a shaded grey picture on a light window", light, shadedGrey()},
    };
    for (const auto &example : cases) {
        QApplication::setPalette(example.palette);
        EXPECT_EQ(ReadableIcon::of(example.icon).pixmap(16, 16).toImage(), example.icon.pixmap(16, 16).toImage())
            << example.what;
    }
}

// A shaded grey theme picture, made for light windows, is lost on a dark one.
TEST_F(ReadableIconTest, AShadedDarkGreyPictureOnADarkWindowIsDrawnInTheTextColour)
{
    QApplication::setPalette(darkPalette());
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(2, 2, 12, 12, QColor(0x30, 0x30, 0x30));
    painter.fillRect(5, 5, 6, 6, QColor(0x60, 0x60, 0x60));
    painter.end();
    const QIcon theme(pixmap);
    ASSERT_LT(shownContrast(theme), kReadable);
    EXPECT_GE(shownContrast(ReadableIcon::of(theme)), 4.5);
}

TEST_F(ReadableIconTest, TheSameIconFollowsAChangeOfPalette)
{
    const QIcon readable = ReadableIcon::of(symbol(themeGrey));
    QApplication::setPalette(darkPalette());
    EXPECT_GE(shownContrast(readable), 4.5);
    QApplication::setPalette(light);
    EXPECT_GE(shownContrast(readable), 4.5);
}

TEST_F(ReadableIconTest, ANullIconStaysNull)
{
    EXPECT_TRUE(ReadableIcon::of(QIcon()).isNull());
    EXPECT_TRUE(ReadableIcon::fromTheme(QStringLiteral("no-such-icon-anywhere")).isNull());
}

} // namespace
