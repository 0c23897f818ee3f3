// Every macro sheet and the list of labelled macros drawn in the light and
// the dark palette: the explanatory texts must stay readable on the sheet's
// background. With ZS_SCREENSHOT_DIR set the pictures are written there.

#include "MacroEditorTestSupport.h"
#include "macroeditors/MacroListView.h"
#include "support/DarkPalette.h"

#include <QDir>
#include <QStyle>

namespace {

// The contrast ratio of two colours, as accessibility guidelines measure it.
double contrast(const QColor &a, const QColor &b)
{
    // Relative luminance: each sRGB channel is linearised (a straight division below 0.03928, a
    // power curve above) and then weighted towards green.
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    // Adding 0.05 to both values and dividing the larger by the smaller keeps the ratio between 1
    // and 21 whatever the order of a and b: white on black gives 1.05 / 0.05 = 21.
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return la > lb ? la / lb : lb / la;
}

} // namespace

class MacroEditorShowcaseTest : public MacroEditorTest
{
protected:
    void TearDown() override
    {
        // The application palette is reset so the dark palette set in the test doesn't carry over
        // into later tests.
        QApplication::setPalette(QPalette());
        MacroEditorTest::TearDown();
    }
    void save(QWidget &widget, const QString &name, bool dark)
    {
        // Pending events are handled first so the grab shows the latest layout and text.
        QCoreApplication::processEvents();
        const QImage picture = widget.grab().toImage();
        const QString directory = qEnvironmentVariable("ZS_SCREENSHOT_DIR");
        // The grab always happens; the file is written only when the variable names a directory.
        if (!directory.isEmpty())
            picture.save(
                QDir(directory).filePath(name + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"))));
    }
};

TEST_F(MacroEditorShowcaseTest, EverySheetIsReadableInBothPalettes)
{
    SettingsController::shared().setAutoPasteEnabled(false);
    // The snippet with the abbreviation sig gives the %snippet% macro below something to refer to.
    plainSnippet(QStringLiteral("Best regards, Ola"), QStringLiteral("sig"));
    // This second field labelled Customer, whose default is Sir, puts the same label in two
    // snippets with different defaults.
    plainSnippet(QStringLiteral("%textfield:name=Customer:default=Sir:textfield%"));
    // The chips are in the same order as names; the sixth entry, selection, is opened from its
    // string instead.
    Snippet *snippet = plainSnippet(QStringLiteral(
        "%textfield:name=Customer:default=Madam:textfield% %snippet:abbreviation=sig:snippet% %clipboard% "
        "%specialKey:value=tab:specialKey% %specialKey:value=:modFlags=1179648:code=0:specialKey% %selection%"));
    const QStringList names{QStringLiteral("text"), QStringLiteral("snippet"),     QStringLiteral("clipboard"),
                            QStringLiteral("key"),  QStringLiteral("combination"), QStringLiteral("selection")};
    for (const bool dark : {false, true}) {
        // Light uses the style's standard palette, not whatever palette the application held
        // before.
        QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
        for (int index = 0; index < names.size(); ++index) {
            // The selection macro makes no chip: the frame shows it from its string.
            if (names[index] == QLatin1String("selection"))
                SheetsModel2::shared().setMacroStringBeingEdited(QStringLiteral("%selection%"));
            else
                ASSERT_NE(openChip(snippet, index), nullptr) << names[index].toStdString();
            MacroEditorBaseView &sheet = frame();
            // The text sheet gets more height to leave room for the notice that appears after
            // typing.
            sheet.resize(550, index == 0 ? 520 : 420);
            if (index == 0) {
                // A change shows the notice of the label carried twice.
                auto *field = sheet.findChild<LabeledTextField *>(QStringLiteral("defaultTextField"));
                ASSERT_NE(field, nullptr);
                typeInto(field, QStringLiteral("Sir or Madam"));
            }
            auto *description = sheet.findChild<QLabel *>(QStringLiteral("macroDescription"));
            ASSERT_NE(description, nullptr);
            // The description's text colour against the sheet's window colour must reach 3:1; for
            // example grey #777777 on white comes to about 4.5 and passes.
            EXPECT_GE(contrast(description->palette().color(description->foregroundRole()),
                               sheet.palette().color(QPalette::Window)),
                      3.0)
                << names[index].toStdString() << (dark ? " dark" : " light");
            save(sheet, QStringLiteral("sheet-") + names[index], dark);
            dismissSheet();
        }
        // With no macro string being edited the frame shows its placeholder, which is saved next.
        SheetsModel2::shared().setMacroStringBeingEdited(std::nullopt);
        MacroEditorBaseView &placeholder = frame();
        save(placeholder, QStringLiteral("placeholder"), dark);
        m_frame.reset();

        // Selecting the Macros category gives the list view its labelled macros; the selection is
        // cleared after the picture.
        NavigationModel::shared().setCategorySelectionStored(CategorySelection::ofType(CategoryType::Macros));
        MacroListView list;
        list.resize(320, 420);
        list.show();
        save(list, QStringLiteral("labelled-macros"), dark);
        NavigationModel::shared().setCategorySelectionStored(std::nullopt);
    }
}
