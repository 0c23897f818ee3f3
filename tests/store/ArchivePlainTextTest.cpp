/*
 * Checks that the plain text kept for a formatted snippet matches what decoding its archive gives.
 * Each document is built through a QTextCursor, written with SnippetRichText::write and read back
 * with plainText. plainTextAsWritten derives the same text straight from the document, or returns
 * nothing where it can't. The case table covers RTF escapes, characters outside the basic plane,
 * pictures and editor objects, lists and tables. A second test builds random documents from
 * similar pieces, and a store test checks that a snippet keeps the decoded text as its plain-text
 * attribute.
 */
#include "StoreTestSupport.h"
#include "richtext/RichText.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/Snippet.h"
#include "store/SnippetRichText.h"

#include <QBuffer>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <functional>
#include <random>

namespace {

// A formatted snippet stores the plain text that reading its archive back
// gives. Where it is taken from the document instead, it must be that text
// exactly; where that can't be told, it is still read from the archive.

QByteArray png(Qt::GlobalColor colour)
{
    // A tiny image filled with one colour and saved as PNG. Two pictures of one colour have
    // identical bytes, while other colours give other bytes.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TextAttachment picture(Qt::GlobalColor colour = Qt::red)
{
    // The last field is left empty.
    return TextAttachment{png(colour), QStringLiteral("a.png"), QString::fromLatin1(UniformType::png), {}};
}

QTextCharFormat bold()
{
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    return format;
}

// An object of the editor's own (a chip), which is no attachment.
QTextCharFormat ownObject()
{
    QTextCharFormat format;
    // A user object type marks the object replacement character as the editor's own and not as an
    // attachment.
    format.setObjectType(QTextFormat::UserObject + 7);
    return format;
}

struct DocumentCase {
    const char *name;
    std::function<void(QTextCursor &)> build;
    // Whether the plain text can be taken from the document.
    bool takenFromTheDocument = true;
};

std::optional<QString> decodedPlainText(const QTextDocument &document)
{
    // The error text is dropped, so only an empty result reports a failed decode.
    QString error;
    return SnippetRichText::plainText(SnippetRichText::write(document), &error);
}

const std::vector<DocumentCase> &documentCases()
{
    // Built once and shared by both document tests. Each case writes into an empty document
    // through the cursor it is given.
    static const std::vector<DocumentCase> cases{
        {"words", [](QTextCursor &c) { c.insertText(QStringLiteral("Hello world")); }},
        {"nothing", [](QTextCursor &) {}},
        {"paragraphs, empty ones and a last empty one",
         [](QTextCursor &c) {
             c.insertText(QStringLiteral("one"));
             // Two insertBlock calls in a row leave an empty paragraph between "one" and "three",
             // and the last call leaves a trailing empty one.
             c.insertBlock();
             c.insertBlock();
             c.insertText(QStringLiteral("three"));
             c.insertBlock();
         }},
        {"soft line breaks, tabs and no-break spaces",
         [](QTextCursor &c) { c.insertText(QStringLiteral("a\u2028b\tc\u00A0d \t\u2028")); }},
        {"the characters RTF escapes",
         [](QTextCursor &c) { c.insertText(QStringLiteral("\\par {x} ;?\\'ac \\u8226 ~_-")); }},
        {"letters beyond ASCII",
         [](QTextCursor &c) {
             c.insertText(QStringLiteral("é ü ß ÿ ¬ ¡ 中文 Ωμ \u00AD\u2011\u2022 \u0080\u0085\u009F \uFFFD \u2029x"));
         }},
        {"characters outside the basic plane", [](QTextCursor &c) { c.insertText(QStringLiteral("😀 𝄞 a😀b")); }},
        {"halves of a pair alone and noncharacters",
         [](QTextCursor &c) {
             // Lone surrogate halves and noncharacters must come back unit for unit, which is why
             // the results are compared as UTF-16 strings.
             c.insertText(QString(QChar(0xD800)) + u'x' + QChar(0xDC00) + u'y' + QChar(0xFFFE) + QChar(0xFFFF)
                          + QChar(0xFDEF) + u'\u00A0');
         }},
        {"formats, fonts and colours",
         [](QTextCursor &c) {
             QTextCharFormat format = bold();
             format.setFontItalic(true);
             format.setForeground(QColor(200, 10, 10));
             format.setBackground(QColor(10, 200, 10));
             format.setFontPointSize(31);
             // A family name holding a semicolon and braces, which the archive has to escape.
             format.setFontFamilies({QStringLiteral("Odd;Family {x}")});
             c.insertText(QStringLiteral("styled "), format);
             c.insertText(QStringLiteral("plain "), QTextCharFormat());
             QTextCharFormat raised;
             raised.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
             c.insertText(QStringLiteral("2"), raised);
         }},
        {"a link",
         [](QTextCursor &c) {
             QTextCharFormat link;
             link.setAnchor(true);
             // The link target carries quotes, an ampersand and braces.
             link.setAnchorHref(QStringLiteral("https://example.org/?q=\"x\"&y={z}"));
             c.insertText(QStringLiteral("before "));
             c.insertText(QStringLiteral("the \"link\""), link);
             c.insertText(QStringLiteral(" after"), QTextCharFormat());
         }},
        {"lists, nested and numbered, with a paragraph after",
         [](QTextCursor &c) {
             c.insertText(QStringLiteral("Intro"));
             QTextListFormat bullets;
             bullets.setStyle(QTextListFormat::ListDisc);
             c.insertList(bullets);
             c.insertText(QStringLiteral("first"));
             c.insertBlock();
             c.insertText(QStringLiteral("second"));
             QTextListFormat nested;
             nested.setStyle(QTextListFormat::ListDecimal);
             nested.setIndent(2);
             c.insertList(nested);
             c.insertText(QStringLiteral("inner"));
             c.insertBlock();
             QTextBlockFormat plain;
             // Clearing the block format and removing the block from its list makes "after" an
             // ordinary paragraph again.
             c.setBlockFormat(plain);
             if (QTextList *list = c.currentList())
                 list->remove(c.block());
             c.insertText(QStringLiteral("after"));
         }},
        {"paragraph formats",
         [](QTextCursor &c) {
             QTextBlockFormat format;
             format.setAlignment(Qt::AlignRight);
             format.setLeftMargin(12);
             format.setTopMargin(4);
             format.setBottomMargin(6);
             format.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
             c.setBlockFormat(format);
             c.insertText(QStringLiteral("right"));
             c.insertBlock();
             c.insertText(QStringLiteral("next"));
         }},
        {"pictures, the same one twice, and a file",
         [](QTextCursor &c) {
             c.insertText(QStringLiteral("see "));
             RichText::insertAttachment(c, picture());
             c.insertText(QStringLiteral(" and "));
             // The same red picture goes in twice, then a blue one. A PDF attachment with a space
             // in its file name follows on a new paragraph.
             RichText::insertAttachment(c, picture());
             RichText::insertAttachment(c, picture(Qt::blue));
             c.insertBlock();
             RichText::insertAttachment(c,
                                        TextAttachment{QByteArrayLiteral("%PDF-1.4 x"),
                                                       QStringLiteral("file name.pdf"),
                                                       QString::fromLatin1(UniformType::pdf),
                                                       {}});
             c.insertText(QStringLiteral("end"));
         }},
        {"a not sign right after a picture",
         [](QTextCursor &c) {
             RichText::insertAttachment(c, picture());
             // A not sign right after a picture, and a typed U+FFFC after another, must come back
             // as ordinary characters.
             c.insertText(QStringLiteral("¬x"));
             RichText::insertAttachment(c, picture());
             c.insertText(QStringLiteral("\uFFFCy"));
         }},
        {"objects of the editor's own and a written object character",
         [](QTextCursor &c) {
             c.insertText(QStringLiteral("a"));
             // U+FFFC with the editor's object format, followed by a U+FFFC typed as plain text
             // between b and c.
             c.insertText(QString(QChar::ObjectReplacementCharacter), ownObject());
             c.insertText(QStringLiteral("b\uFFFCc"), QTextCharFormat());
         }},
        {"many format changes in one paragraph",
         [](QTextCursor &c) {
             // 2000 alternating runs of "ab" give 4000 characters, with a format change every two.
             for (int i = 0; i < 2000; ++i)
                 c.insertText(QStringLiteral("ab"), i % 2 ? bold() : QTextCharFormat());
         }},
        {"control characters, which the archive leaves out",
         [](QTextCursor &c) { c.insertText(QStringLiteral("a\u0001b\u001Bc\u007Fd")); }, false},
        {"a table, whose cells come back as paragraphs",
         [](QTextCursor &c) {
             // Only two of the four cells get text. The row is marked not taken from the document,
             // since cells come back as paragraphs.
             c.insertText(QStringLiteral("before"));
             QTextTable *table = c.insertTable(2, 2);
             table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("a"));
             table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("d"));
         },
         false},
    };
    return cases;
}

TEST(ArchivePlainTextTest, TheWordsTakenFromADocumentAreThoseItsArchiveGivesBack)
{
    for (const DocumentCase &row : documentCases()) {
        SCOPED_TRACE(row.name);
        QTextDocument document;
        QTextCursor cursor(&document);
        row.build(cursor);
        const std::optional<QString> decoded = decodedPlainText(document);
        // The archive must always decode, whatever the row.
        ASSERT_TRUE(decoded);
        const std::optional<QString> taken = SnippetRichText::plainTextAsWritten(document);
        // The control-character and table rows expect no value; all the others expect one.
        EXPECT_EQ(taken.has_value(), row.takenFromTheDocument);
        if (taken) {
            // std::u16string comparison counts every UTF-16 unit, including lone surrogates.
            EXPECT_EQ(taken->toStdU16String(), decoded->toStdU16String());
        }
    }
}

// Documents put together at random from the pieces above, many times over.
TEST(ArchivePlainTextTest, RandomDocumentsGiveTheSameWordsEitherWay)
{
    // Pieces that stress escaping: kinds of white space, the not sign, RTF special characters, a
    // character outside the basic plane and a typed U+FFFC.
    const QStringList words{QStringLiteral("word"),   QStringLiteral(" "),      QStringLiteral("\t"),
                            QStringLiteral("\u2028"), QStringLiteral("\u00A0"), QStringLiteral("¬"),
                            QStringLiteral("\\{}"),   QStringLiteral("é中"),    QStringLiteral("😀"),
                            QStringLiteral("\uFFFC"), QStringLiteral("?"),      QStringLiteral("1")};
    // A fixed seed gives the same 300 documents on every run, so a failing round number can be
    // reproduced.
    std::mt19937 random(20261216);
    for (int round = 0; round < 300; ++round) {
        QTextDocument document;
        QTextCursor cursor(&document);
        // From 0 to 39 pieces, so some documents are empty.
        const int pieces = int(random() % 40);
        for (int piece = 0; piece < pieces; ++piece) {
            // Three of the eight outcomes (5 to 7) insert plain words. No piece adds a table or a
            // control character, so every round must be taken from the document.
            switch (random() % 8) {
            case 0:
                cursor.insertBlock();
                break;
            case 1:
                RichText::insertAttachment(cursor, picture(random() % 2 ? Qt::red : Qt::green));
                break;
            case 2:
                cursor.insertText(QString(QChar::ObjectReplacementCharacter), ownObject());
                break;
            case 3:
                cursor.insertText(words.at(int(random() % words.size())), bold());
                break;
            case 4:
                cursor.insertList(QTextListFormat::ListDisc);
                break;
            default:
                cursor.insertText(words.at(int(random() % words.size())), QTextCharFormat());
                break;
            }
        }
        const std::optional<QString> decoded = decodedPlainText(document);
        const std::optional<QString> taken = SnippetRichText::plainTextAsWritten(document);
        ASSERT_TRUE(decoded && taken) << "round " << round;
        ASSERT_EQ(taken->toStdU16String(), decoded->toStdU16String()) << "round " << round;
    }
}

class ArchivePlainTextStoreTest : public StoreTest
{};

// Storing a formatted text keeps the plain text that its archive gives back,
// whichever way it was found.
TEST_F(ArchivePlainTextStoreTest, AStoredFormattedTextKeepsThePlainTextOfItsArchive)
{
    for (const DocumentCase &row : documentCases()) {
        SCOPED_TRACE(row.name);
        QTextDocument document;
        QTextCursor cursor(&document);
        row.build(cursor);
        // A fresh snippet for each row, in the same context.
        Snippet *snippet = controller().context()->insertNewObject<Snippet>();
        snippet->setType(SnippetType::formatted);
        snippet->setAttributedText(document);
        ASSERT_TRUE(snippet->text());
        QString error;
        // The stored archive is decoded again, independent of how the snippet derived its plain
        // text.
        const std::optional<QString> decoded = SnippetRichText::plainText(*snippet->text(), &error);
        ASSERT_TRUE(decoded);
        // The stored plain text must equal the decoded archive, both for rows taken from the
        // document and for those that are not.
        EXPECT_EQ(snippet->primitiveValue(Snippet::plainTextAttribute).toString().toStdU16String(),
                  decoded->toStdU16String());
    }
}

} // namespace
