#include "EditorTestSupport.h"
#include "editor/MacroTextAttachmentView.h"
#include "macros/HSSnippetMacroInterpreter.h"

namespace {

TEST(MacroChipMetrics, FollowTheFontSizeOfTheText)
{
    struct Case {
        double points;
        double fontSize;
        double radius;
        double border;
        double outer;
    };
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
        EXPECT_DOUBLE_EQ(metrics.downShift, test.fontSize / 3.75) << test.points;
    }
}

TEST(MacroChipMetrics, AChipWithoutFontIsDrawnAsHelvetica15AndBoldFollowsTheFont)
{
    MacroTextAttachment plain(QStringLiteral("%clipboard%"), MacroType::clipboard, QTextCharFormat(), true);
    EXPECT_DOUBLE_EQ(MacroTextAttachmentView::metricsFor(plain).fontSize, 13);
    EXPECT_FALSE(MacroTextAttachmentView::metricsFor(plain).isBold);
    QTextCharFormat bold;
    bold.setFontPointSize(14);
    bold.setFontWeight(QFont::Bold);
    MacroTextAttachment strong(QStringLiteral("%clipboard%"), MacroType::clipboard, bold, true);
    EXPECT_TRUE(MacroTextAttachmentView::metricsFor(strong).isBold);
}

TEST(MacroChipMetrics, EveryKindHasItsOwnSymbol)
{
    QSet<QString> symbols;
    for (MacroType type : MacroTypes::declarationOrder)
        symbols << MacroTextAttachmentView::symbolGlyph(type);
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
    EXPECT_GT(MacroTextAttachmentView::size(*chips[0]).width(), MacroTextAttachmentView::size(*chips[1]).width() - 40);
    // A copy of the text shares the very chips.
    std::unique_ptr<QTextDocument> copy(view().document()->clone());
    EXPECT_EQ(ChipText::chipsIn(*copy).first().get(), chips[0].get());
    EXPECT_EQ(ChipText::positionOfChip(*view().document(), chips[1].get()), 6);
    QImage canvas(400, 100, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    MacroTextAttachmentView::draw(painter, QRectF(QPointF(0, 0), MacroTextAttachmentView::size(*chips[0])), *chips[0],
                                  true, view().palette());
    painter.end();
    EXPECT_NE(canvas.pixel(10, 10), QColor(Qt::white).rgb());
}

} // namespace
