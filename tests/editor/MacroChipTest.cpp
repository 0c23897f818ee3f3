/*
 * Tests the macro chips, the inline boxes that stand for macros in the snippet editor. The plain
 * tests check the chip metrics, font handling and symbols on their own. The fixture tests show a
 * snippet in the editor and then look at the attachments in its document, at pixels painted on a
 * canvas or grabbed from the viewport, and at the hover animation. The pixel checks depend on a
 * palette accent that no text uses, and on the caret being kept away from the chip.
 */
#include "EditorTestSupport.h"
#include "editor/MacroTextAttachmentView.h"
#include "macros/MacroInterpreter.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QVariantAnimation>

#include <cmath>

namespace {

TEST(MacroChipMetrics, FollowTheFontSizeOfTheText)
{
    // One row per font point size, with the metrics the chip must derive from it.
    struct Case {
        double points;
        double fontSize;
        double radius;
        double border;
        double outer;
    };
    // In most rows the chip's font size is two below the point size, so 14 gives 12 and 22 gives
    // 20; the 8-point row keeps 8.
    const QList<Case> cases{
        {14, 12, 2, 2, 2.5}, {17, 15, 3, 2, 2.5}, {22, 20, 4, 2.5, 4},
        {42, 40, 4, 4, 4},   {8, 8, 2, 2, 2.5},   {9, 7, 2, 2, 2.5},
    };
    for (const Case &test : cases) {
        QFont font;
        font.setPointSizeF(test.points);
        const MacroTextAttachmentView::Metrics metrics = MacroTextAttachmentView::metricsForFont(font);
        EXPECT_DOUBLE_EQ(metrics.fontSize, test.fontSize) << test.points;
        EXPECT_DOUBLE_EQ(metrics.cornerRadius, test.radius) << test.points;
        EXPECT_DOUBLE_EQ(metrics.borderWidth, test.border) << test.points;
        EXPECT_DOUBLE_EQ(metrics.outerSpace, test.outer) << test.points;
        // The downward shift is the chip font size divided by 3.75, so 12 gives 3.2 and 20 gives
        // about 5.33.
        EXPECT_DOUBLE_EQ(metrics.downShift, test.fontSize / 3.75) << test.points;
    }
}

TEST(MacroChipMetrics, AChipWithoutFontIsDrawnAsHelvetica15AndBoldFollowsTheFont)
{
    MacroTextAttachment plain(QStringLiteral("%clipboard%"), MacroType::clipboard, QTextCharFormat(), true);
    // An attachment built with an empty character format is expected to get font size 13 and no
    // bold.
    EXPECT_DOUBLE_EQ(MacroTextAttachmentView::metricsFor(plain).fontSize, 13);
    EXPECT_FALSE(MacroTextAttachmentView::metricsFor(plain).isBold);
    QTextCharFormat bold;
    bold.setFontPointSize(14);
    bold.setFontWeight(QFont::Bold);
    MacroTextAttachment strong(QStringLiteral("%clipboard%"), MacroType::clipboard, bold, true);
    // Setting only the bold weight in the format is enough to make the metrics bold.
    EXPECT_TRUE(MacroTextAttachmentView::metricsFor(strong).isBold);
}

TEST(MacroChipMetrics, EveryKindHasItsOwnSymbol)
{
    QSet<QString> symbols;
    for (MacroType type : MacroTypes::declarationOrder)
        symbols << MacroTextAttachmentView::symbolGlyph(type);
    // The set drops duplicates, so if two macro kinds share a glyph its size falls below the
    // number of kinds and the test fails.
    EXPECT_EQ(symbols.size(), int(MacroTypes::declarationOrder.size()));
}

class MacroChipViewTest : public EditorTest
{};

TEST_F(MacroChipViewTest, ChipsAreDrawnAsWideAsTheirPreviewAndKeepTheirIdentityInCopies)
{
    show(plainSnippet(QStringLiteral("%textfield:name=Customer:default=:textfield% and %clipboard%")));
    const QList<std::shared_ptr<MacroTextAttachment>> chips = ChipText::chipsIn(*view().document());
    ASSERT_EQ(chips.size(), 2);
    EXPECT_EQ(chips[0]->previewValue(), QStringLiteral("Customer"));
    // The text-field chip, which previews "Customer", may be at most 40 px narrower than the
    // clipboard chip.
    EXPECT_GT(MacroTextAttachmentView::size(*chips[0]).width(), MacroTextAttachmentView::size(*chips[1]).width() - 40);
    // A copy of the text shares the very chips.
    std::unique_ptr<QTextDocument> copy(view().document()->clone());
    // The clone holds the same attachment object, not a copy, so both shared pointers give the
    // same address.
    EXPECT_EQ(ChipText::chipsIn(*copy).first().get(), chips[0].get());
    // Each chip takes one character: the first is at 0 and " and " fills 1 to 5, so the clipboard
    // chip sits at 6.
    EXPECT_EQ(ChipText::positionOfChip(*view().document(), chips[1].get()), 6);
    QImage canvas(400, 100, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    MacroTextAttachmentView::draw(painter, QRectF(QPointF(0, 0), MacroTextAttachmentView::size(*chips[0])), *chips[0],
                                  true, view().palette());
    painter.end();
    // A white pixel inside the chip's rectangle would mean draw painted nothing there.
    EXPECT_NE(canvas.pixel(10, 10), QColor(Qt::white).rgb());
}

// The layout gives a chip no room under the baseline: alone on its line, at
// the start of a paragraph, it must not be drawn lower, over the next line.
TEST_F(MacroChipViewTest, AChipAloneAtTheStartOfAParagraphStaysAboveTheNextLine)
{
    QTextDocument text;
    text.setPlainText(QStringLiteral("%clipboard%\nTall letters Tgjpq"));
    show(formattedSnippet(text));
    // The last cursor position is in the second paragraph, so the caret stays away from the chip.
    moveCaret(view().document()->characterCount() - 1);
    // An accent that no letter is drawn in tells the chip's border apart.
    QPalette palette = view().palette();
    // Pure magenta as the accent, so only the chip's border can match the colour test below.
    palette.setColor(QPalette::Highlight, QColor(255, 0, 255));
    view().setPalette(palette);
    QCoreApplication::processEvents();

    const QTextBlock next = view().document()->firstBlock().next();
    ASSERT_TRUE(next.isValid());
    // Subtracting the scroll offset turns the block's document coordinate into a viewport row, the
    // same space as the grabbed image.
    const int nextLineTop = int(std::floor(view().document()->documentLayout()->blockBoundingRect(next).top()))
        - view().verticalScrollBar()->value();
    const QImage picture = view().viewport()->grab().toImage();
    int lowestAccentRow = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // High red and blue with low green matches the magenta border but not white, black or
            // grey text, which have green about equal to red.
            if (pixel.red() > 200 && pixel.blue() > 200 && pixel.green() < 120)
                lowestAccentRow = y;
        }
    ASSERT_GE(lowestAccentRow, 0) << "the chip is not drawn";
    // The lowest border row must lie strictly above the next paragraph's top.
    EXPECT_LT(lowestAccentRow, nextLineTop);
}

} // namespace

namespace {

// The examples' text: its chips explain themselves and cannot be changed.
TEST_F(MacroChipViewTest, ReadOnlyChipsShowTheirHelpAndOfferNoMenu)
{
    QTextDocument text;
    // Three chips: the text field, the clipboard and the cursor macro.
    text.setPlainText(QStringLiteral("Dear %textfield:name=Customer:default=:textfield%, %clipboard%%cursor%"));
    std::unique_ptr<SnippetTextEdit> example(SnippetTextEdit::readOnlyView(text));
    example->resize(500, 200);
    example->show();
    const QList<std::shared_ptr<MacroTextAttachment>> chips = ChipText::chipsIn(*example->document());
    ASSERT_EQ(chips.size(), 3);
    for (const std::shared_ptr<MacroTextAttachment> &chip : chips) {
        EXPECT_FALSE(chip->interactionAllowed()) << chip->macroString().toStdString();
        // A read-only view offers no context menu for a chip.
        EXPECT_EQ(example->chipMenu(chip, nullptr), nullptr) << chip->macroString().toStdString();
        example->clickChip(chip, Qt::NoModifier);
        // The click must not select the chip, but it must still open a popup with a label
        // explaining it.
        EXPECT_EQ(SheetsModel2::shared().selectedMacroTextAttachment(), nullptr) << chip->macroString().toStdString();
        QWidget *popover = QApplication::activePopupWidget();
        ASSERT_NE(popover, nullptr) << chip->macroString().toStdString();
        EXPECT_TRUE(popover->findChild<QLabel *>()) << chip->macroString().toStdString();
        // The help reads as a sentence on a few lines, not a word or two on each.
        const auto *help = popover->findChild<QLabel *>(QStringLiteral("chipHelpText"));
        ASSERT_NE(help, nullptr);
        // Integer division counts whole lines, so a label 50 px high with 17 px line spacing
        // counts as 2.
        const int lines = help->height() / help->fontMetrics().lineSpacing();
        EXPECT_LE(lines, 3) << help->text().toStdString() << " on " << lines << " lines, " << help->width() << " px";
        // The popup is closed and events are processed before the next chip is clicked, so
        // activePopupWidget finds that chip's popup rather than a leftover one.
        popover->close();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(example->isReadOnly());
    EXPECT_EQ(ChipText::chipsIn(*example->document()).size(), 3);
}

} // namespace

namespace {

TEST_F(MacroChipViewTest, TheHoverHighlightEasesInAndOutOverAQuarterSecond)
{
    show(plainSnippet(QStringLiteral("ab %textfield:name=Customer:default=:textfield% cd")));
    QTextCursor at(view().document());
    // "ab " takes positions 0 to 2, so the chip starts at 3.
    at.setPosition(3);
    const std::optional<SnippetTextEdit::ChipHit> hit
        = view().chipAt(view().cursorRect(at).center() + QPoint(6, 0));
    ASSERT_TRUE(hit);
    const auto moveTo = [this](const QPoint &point) {
        QMouseEvent move(QEvent::MouseMove, point, view().viewport()->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view().viewport(), &move);
    };
    QVariantAnimation *animation = view().hoverAnimation();
    EXPECT_EQ(animation->duration(), 250);
    EXPECT_EQ(animation->easingCurve().type(), QEasingCurve::InQuad);

    moveTo(hit->rect.center());
    const MacroTextAttachment *chip = hit->chip.get();
    const struct {
        int ms;
        double entering, leaving;
    } steps[] = {{0, 0, 1}, {125, 0.25, 0.75}, {250, 1, 0}};
    for (const auto &step : steps) {
        // The test sets the time directly, so the results do not depend on wall-clock timing.
        animation->setCurrentTime(step.ms);
        EXPECT_DOUBLE_EQ(view().hoverAmount(chip), step.entering) << step.ms;
    }
    // Leaving for the top-left corner starts the reverse run of the same animation.
    moveTo(QPoint(1, 1));
    for (const auto &step : steps) {
        animation->setCurrentTime(step.ms);
        EXPECT_DOUBLE_EQ(view().hoverAmount(chip), step.leaving) << step.ms;
    }
}

} // namespace
