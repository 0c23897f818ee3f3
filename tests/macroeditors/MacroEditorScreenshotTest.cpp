// Pictures of the date and options sheets for a person to look at, light and
// dark; written only when ZS_SCREENSHOT_DIR names a folder.

#include "MacroEditorTestSupport.h"

#include "macroeditors/DateAndTimeMacroEditorView.h"
#include "macroeditors/OptionsMacroEditorView.h"
#include "support/DarkPalette.h"

#include <QDir>
#include <QStyleFactory>

class MacroEditorScreenshotTest : public MacroEditorTest
{
};

TEST_F(MacroEditorScreenshotTest, DateAndOptionsSheetsLightAndDark)
{
    const QString folder = qEnvironmentVariable("ZS_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "ZS_SCREENSHOT_DIR is not set";
    QDir().mkpath(folder);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    HSSnippet *date = plainSnippet(QStringLiteral(
        "%date:name=Due:dateLength=custom:dateFormat=(!(percent)!)EEEE, (!(percent)!)dd.(!(percent)!)MM. :"
        "timeLength=custom:timeFormat=(!(percent)!)HH(!(percent)!)1111(!(percent)!)mm:math=14:mathType=days:"
        "showPicker=0:date%"));
    HSSnippet *options = plainSnippet(QStringLiteral(
        "%options:name=Size:multiple=1:separator= / :default=0,2:name0=Small:name1=Medium:name2=Large:options%"));

    const QPalette light = QApplication::palette();
    for (const auto &[name, palette] :
         {std::pair{QStringLiteral("light"), light}, std::pair{QStringLiteral("dark"), darkPalette()}}) {
        QApplication::setPalette(palette);
        const auto shoot = [&, appearance = name](const QString &sheet) {
            QWidget *shown = m_frame.get();
            shown->resize(550, shown->sizeHint().height());
            shown->grab().save(QStringLiteral("%1/%2-%3.png").arg(folder, sheet, appearance));
        };
        openChip(date, 0);
        ASSERT_NE(editorOf<DateAndTimeMacroEditorView>(frame()), nullptr);
        shoot(QStringLiteral("date-sheet"));
        dismissSheet();

        openChip(options, 0);
        auto *editor = editorOf<OptionsMacroEditorView>(frame());
        ASSERT_NE(editor, nullptr);
        shoot(QStringLiteral("options-sheet"));
        editor->editOptionsLink()->click();
        ASSERT_TRUE(waitUntil([&] { return editor->showsOptionsList(); }));
        shoot(QStringLiteral("options-list"));
        dismissSheet();
    }
    QApplication::setPalette(light);
}
