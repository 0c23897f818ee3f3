// Pictures of the date and options sheets for a person to look at, light and
// dark; written only when ZS_SCREENSHOT_DIR names a folder.

#include "MacroEditorTestSupport.h"
#include "macroeditors/DateAndTimeMacroEditorView.h"
#include "macroeditors/OptionMarkScales.h"
#include "macroeditors/OptionsListView.h"
#include "macroeditors/OptionsMacroEditorView.h"
#include "macroeditors/PopoverTip.h"
#include "support/DarkPalette.h"

#include <QDir>
#include <QPainter>
#include <QStyleFactory>

class MacroEditorScreenshotTest : public MacroEditorTest
{};

TEST_F(MacroEditorScreenshotTest, DateAndOptionsSheetsLightAndDark)
{
    // When the variable is empty the whole test is skipped, so without a folder nothing is drawn
    // and nothing is checked.
    const QString folder = qEnvironmentVariable("ZS_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "ZS_SCREENSHOT_DIR is not set";
    QDir().mkpath(folder);
    // Fusion is set for the whole application, so both palettes are drawn with the same style
    // wherever the test runs.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    Snippet *date = plainSnippet(QStringLiteral(
        "%date:name=Due:dateLength=custom:dateFormat=(!(percent)!)EEEE, (!(percent)!)dd.(!(percent)!)MM. :"
        "timeLength=custom:timeFormat=(!(percent)!)HH(!(percent)!)1111(!(percent)!)mm:math=14:mathType=days:"
        "showPicker=0:date%"));
    // default=0,2 makes the first and third options defaults; name3 is much longer than the rest
    // and holds an escaped colon.
    Snippet *options = plainSnippet(QStringLiteral(
        "%options:name=Size:multiple=1:separator= / :default=0,2:name0=Small:name1=Medium:name2=Large:"
        "name3=Extra large(!(colon)!) for a parcel that does not fit through the letterbox and waits at the post "
        "office until it is collected:options%"));

    inLightAndDarkPalettes([&](const QString &name, const QPalette &) {
        // The sheet, with a pop-over tip drawn where it stands over the sheet.
        const auto shoot = [&, appearance = name](const QString &sheet, PopoverTip *tip = nullptr) {
            QWidget *shown = m_frame.get();
            // The height follows sizeHint, so the picture holds the whole sheet at a width of 550.
            shown->resize(550, shown->sizeHint().height());
            QPixmap picture = shown->grab();
            if (tip && tip->isVisible()) {
                // The tip's position is global, so the frame's global origin is subtracted to get
                // its offset in the picture: a tip at (700, 400) over a frame at (600, 300) is
                // drawn at (100, 100).
                const QPoint at = tip->pos() - shown->mapToGlobal(QPoint(0, 0));
                // The canvas grows downward when the tip hangs below the sheet; its width stays
                // the sheet's, so any part of the tip right of the sheet is cut off.
                QPixmap withTip(picture.width(), std::max(picture.height(), at.y() + tip->height()));
                // Transparent fill keeps the area below the sheet that the tip doesn't cover
                // empty.
                withTip.fill(Qt::transparent);
                QPainter painter(&withTip);
                painter.drawPixmap(0, 0, picture);
                // Clipping to the tip's mask, moved to its offset, draws only the tip's shape and
                // not its bounding rectangle.
                painter.setClipRegion(tip->mask().translated(at));
                painter.drawPixmap(at, tip->grab());
                painter.end();
                picture = withTip;
            }
            // Each file is named folder/sheet-palette.png, so the light and dark pictures of one
            // sheet sit side by side.
            picture.save(QStringLiteral("%1/%2-%3.png").arg(folder, sheet, appearance));
        };
        openChip(date, 0);
        // frame() builds a new frame on each call, so the editor is taken from the frame just
        // made.
        auto *dateEditor = editorOf<DateAndTimeMacroEditorView>(frame());
        ASSERT_NE(dateEditor, nullptr);
        m_frame->resize(550, m_frame->sizeHint().height());
        m_frame->activateWindow();
        // The frame must be the active window before the test waits for the tip.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
        ASSERT_TRUE(waitUntil([&] { return dateEditor->customFormatTip()->isVisible(); }));
        shoot(QStringLiteral("date-sheet"), dateEditor->customFormatTip());
        // Dismissing clears the selected chip and the original macro string before the options
        // sheet opens.
        dismissSheet();

        openChip(options, 0);
        auto *editor = editorOf<OptionsMacroEditorView>(frame());
        ASSERT_NE(editor, nullptr);
        shoot(QStringLiteral("options-sheet"));
        editor->editOptionsLink()->click();
        ASSERT_TRUE(waitUntil([&] { return editor->showsOptionsList(); }));
        OptionsListView *list = editor->optionsList();
        // Option 2 is one of the defaults (default=0,2); the picture waits until its mark has
        // reached defaultScale.
        ASSERT_TRUE(waitUntil([&] { return list->markScales()->scale(2) == OptionMarkScales::defaultScale; }));
        shoot(QStringLiteral("options-list"));
        list->setSelectedOptionIndex(3);
        // Pending events are handled so the new selection is painted before the grab.
        QCoreApplication::processEvents();
        shoot(QStringLiteral("options-list-selected"));
        dismissSheet();
    });
}
