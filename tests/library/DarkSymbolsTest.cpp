// The library's symbols (the All Snippets list, the options menu's dots, the
// preview's eye) stay visible on a dark desktop, where the icon theme draws
// them dark grey.

#include "library/CategoryPresentation.h"
#include "store/CategoryType.h"
#include "support/DarkPalette.h"
#include "support/SystemIconTheme.h"
#include "widgets/ReadableIcon.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

TEST(DarkSymbols, TheLibrarysThemeSymbolsStandOutFromADarkWindow)
{
    if (!SystemIconTheme::installed())
        GTEST_SKIP() << "the Adwaita icon theme is not installed";
    SystemIconTheme theme;
    const QPalette light = QApplication::palette();
    QApplication::setPalette(darkPalette());
    const QColor window = darkPalette().color(QPalette::Window);
    const std::pair<const char *, QIcon> symbols[] = {
        {"All Snippets", CategoryPresentation::icon(CategoryType::AllSnippets)},
        {"options menu", CategoryPresentation::themeIcon(QStringLiteral("view-more"))},
        {"preview", CategoryPresentation::themeIcon(QStringLiteral("view-reveal"))},
    };
    for (const auto &[what, icon] : symbols) {
        ASSERT_FALSE(icon.isNull()) << what;
        EXPECT_GE(ReadableIcon::contrastWith(icon.pixmap(16, 16).toImage(), window), 2.5) << what;
    }
    QApplication::setPalette(light);
}

} // namespace
