/*
 * Checks RichText::copyDocument against QTextDocument::clone. Each CopyCase fills a document, and
 * the test compares copy and clone by HTML, by an RTF write-and-read round trip, by plain text,
 * default font and block count. It then confirms that writing into the copy leaves the source
 * alone. A separate test copies one bold paragraph of 900,000 characters.
 */
#include "RichTextTestSupport.h"

#include <QRegularExpression>
#include <QTextFrame>
#include <QTextTable>

#include <functional>

namespace {

// A document made by `make`, which the copy must match as Qt's clone does.
struct CopyCase {
    const char *name;
    std::function<void(QTextDocument &)> make;
};

// Lets gtest print a case by its name instead of dumping the bytes of the std::function.
void PrintTo(const CopyCase &copyCase, std::ostream *out)
{
    *out << copyCase.name;
}

class DocumentCopyTest : public ::testing::TestWithParam<CopyCase>
{};

TEST_P(DocumentCopyTest, copyHoldsWhatACloneHolds)
{
    QTextDocument document;
    // Set before the case fills the document, so a copy that drops the default font fails the
    // defaultFont check.
    document.setDefaultFont(QFont(QStringLiteral("Serif"), 15));
    GetParam().make(document);
    const std::unique_ptr<QTextDocument> clone(document.clone());
    const std::unique_ptr<QTextDocument> copy = RichText::copyDocument(document);
    EXPECT_EQ(copy->toHtml(), clone->toHtml());
    // RTF numbers lists in an order of its own: compared as read back.
    const auto readBack = [](const QTextDocument &written) {
        QTextDocument read;
        EXPECT_TRUE(RichText::readRtf(RichText::writeRtf(written), read).ok);
        // Each read numbers the pictures it registers anew.
        return read.toHtml().replace(QRegularExpression(QStringLiteral("zs-attachment:\\d+")), QString()).toStdString();
    };
    EXPECT_EQ(readBack(*copy), readBack(*clone));
    EXPECT_EQ(RichText::plainString(*copy), RichText::plainString(document));
    EXPECT_EQ(copy->defaultFont(), document.defaultFont());
    EXPECT_EQ(copy->blockCount(), document.blockCount());
    // The copy is a document of its own.
    QTextCursor(copy.get()).insertText(QStringLiteral("more"));
    // Compares the clone with the source: had the copy shared the source's contents, "more" would
    // appear in the source but not in the clone.
    EXPECT_EQ(RichText::plainString(*clone), RichText::plainString(document));
}

// A fresh bold format on each call, used by several cases.
QTextCharFormat bold()
{
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    return format;
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentCopyTest,
                         ::testing::Values(CopyCase{"empty", [](QTextDocument &) {}},
                                           CopyCase{"emptyWithFormats",
                                                    [](QTextDocument &document) {
                                                        QTextCursor cursor(&document);
                                                        QTextBlockFormat centred;
                                                        centred.setAlignment(Qt::AlignCenter);
                                                        cursor.setBlockFormat(centred);
                                                        // With no text, the first block's block format and
                                                        // char format are the only content the copy must
                                                        // carry.
                                                        cursor.setBlockCharFormat(bold());
                                                    }},
                                           CopyCase{"formattedParagraphs",
                                                    [](QTextDocument &document) {
                                                        QTextCursor cursor(&document);
                                                        cursor.insertText(QStringLiteral("Dear "));
                                                        cursor.insertText(QStringLiteral("Ada"), bold());
                                                        QTextBlockFormat right;
                                                        right.setAlignment(Qt::AlignRight);
                                                        cursor.insertBlock(right);
                                                        QTextCharFormat red;
                                                        red.setForeground(Qt::red);
                                                        red.setFontPointSize(20);
                                                        // U+2028 breaks the line inside one block instead of
                                                        // starting a new block.
                                                        cursor.insertText(QStringLiteral("line\u2028break"), red);
                                                        // Ends on an empty last block, which the block count
                                                        // check covers.
                                                        cursor.insertBlock();
                                                    }},
                                           CopyCase{"twoListsAndAPicture",
                                                    [](QTextDocument &document) {
                                                        QTextCursor cursor(&document);
                                                        cursor.insertText(QStringLiteral("intro"));
                                                        // insertList starts a new block as the first item,
                                                        // leaving "intro" outside the list.
                                                        cursor.insertList(QTextListFormat::ListDisc);
                                                        cursor.insertText(QStringLiteral("one"));
                                                        cursor.insertBlock();
                                                        cursor.insertText(QStringLiteral("two"));
                                                        // A block without the list's format leaves it.
                                                        cursor.insertBlock(QTextBlockFormat());
                                                        cursor.insertText(QStringLiteral("between "));
                                                        RichText::insertAttachment(cursor, pngAttachment());
                                                        // A second, decimal list after the picture, so the
                                                        // copy must keep two distinct lists.
                                                        cursor.insertList(QTextListFormat::ListDecimal);
                                                        cursor.insertText(QStringLiteral("first"));
                                                    }},
                                           CopyCase{"table",
                                                    [](QTextDocument &document) {
                                                        QTextCursor cursor(&document);
                                                        cursor.insertText(QStringLiteral("before"));
                                                        // insertTable leaves the cursor in the first cell,
                                                        // so "cell" lands there.
                                                        cursor.insertTable(2, 2);
                                                        cursor.insertText(QStringLiteral("cell"));
                                                    }}),
                         [](const ::testing::TestParamInfo<CopyCase> &param) { return std::string(param.param.name); });

TEST(DocumentCopyTest, aCopyOfALongParagraphHoldsItWhole)
{
    QTextDocument document;
    // 45 characters repeated 20,000 times give one block of 900,000 characters in a single format.
    const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog. ").repeated(20'000);
    QTextCursor(&document).insertText(text, bold());
    const std::unique_ptr<QTextDocument> copy = RichText::copyDocument(document);
    // Compared with == inside EXPECT_TRUE, so a failure does not print both 900,000-character
    // strings.
    EXPECT_TRUE(copy->toPlainText() == text);
    EXPECT_EQ(copy->begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);
}

} // namespace
