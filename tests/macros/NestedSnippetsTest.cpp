/*
 * Tests MacroInterpreter::expandNestedSnippets, which rewrites a QTextDocument in place, replacing
 * "%snippet:...:snippet%" references with the text of snippets looked up in a fake store. Cases
 * cover text with no references, chains longer than the expansion limit, missing abbreviations,
 * loops and their single warning, matchFormat carrying the outer character format over formatted
 * text with pictures, and preview scaling of pictures taken from image snippets. Each test starts
 * from an isolated environment with a fresh store installed in SetUp, and tests add snippets to it
 * and read its lookup count.
 */
#include "FakeMacroSnippetStore.h"
#include "Printers.h"
#include "macros/MacroInterpreter.h"
#include "richtext/RichText.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

QString ref(const QString &abbreviation, const QString &extra = {})
{
    // extra goes before "abbreviation=" and must end in ':' to stay a separate argument, as in
    // ref("img", "matchFormat=1:").
    return QStringLiteral("%snippet:%1abbreviation=%2:snippet%").arg(extra, abbreviation);
}

QByteArray pngOfSize(int width, int height)
{
    // A solid green PNG of the given size, so attachments have a known natural size for the
    // scaling checks.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class NestedSnippetsTest : public IsolatedTest
{
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        // Kept in the fixture so tests can add snippets, clear them and read the lookup count.
        store = FakeMacroSnippetStore::install();
    }

    // Expands a copy of the text as every caller does: an empty set and depth 2.
    QString expand(const QString &text, bool forPreview = false)
    {
        QTextDocument document;
        // Plain text carries no formatting, so only the characters are compared.
        document.setPlainText(text);
        MacroInterpreter::shared().expandNestedSnippets(document, {}, 2, forPreview);
        return document.toPlainText();
    }

    std::shared_ptr<FakeMacroSnippetStore> store;
};

TEST_F(NestedSnippetsTest, textWithoutReferencesIsScannedOnceAndUnchanged)
{
    EXPECT_EQ(expand(QStringLiteral("plain %cursor% text")), QStringLiteral("plain %cursor% text"));
    // The count stays zero: text without a snippet reference never reaches the store.
    EXPECT_EQ(store->lookups, 0);
}

TEST_F(NestedSnippetsTest, expandsReferencesThreeLevelsDeep)
{
    store->add(QStringLiteral("b"), QStringLiteral("B"));
    EXPECT_EQ(expand(QStringLiteral("x ") + ref("b") + QStringLiteral(" y")), QStringLiteral("x B y"));
    EXPECT_EQ(expand(ref("b") + ref("b")), QStringLiteral("BB")) << "two references to one snippet both expand";
    // A surrogate pair before the reference must not shift where the replacement lands.
    EXPECT_EQ(expand(QStringLiteral("😀") + ref("b")), QStringLiteral("😀B"));

    store->add(QStringLiteral("c"), QStringLiteral("C") + ref("d"));
    store->add(QStringLiteral("d"), QStringLiteral("D") + ref("e"));
    store->add(QStringLiteral("e"), QStringLiteral("E") + ref("f"));
    store->add(QStringLiteral("f"), QStringLiteral("F"));
    // At depth 2, c, d and e are expanded in turn, and e's reference to f is left as raw text.
    EXPECT_EQ(expand(ref("c")), QStringLiteral("CDE") + ref("f"));
}

TEST_F(NestedSnippetsTest, missingAndUnknownReferences)
{
    // An unknown abbreviation is removed entirely, leaving "ab"; a reference with no abbreviation
    // argument is left as it is.
    EXPECT_EQ(expand(QStringLiteral("a") + ref("zzz") + QStringLiteral("b")), QStringLiteral("ab"));
    EXPECT_EQ(expand(QStringLiteral("%snippet:matchFormat=1:snippet%")),
              QStringLiteral("%snippet:matchFormat=1:snippet%"));
}

TEST_F(NestedSnippetsTest, loopsAreCutWithAWarning)
{
    const auto a = store->add(QStringLiteral("a"), QStringLiteral("A ") + ref("b"));
    store->add(QStringLiteral("b"), QStringLiteral("B ") + ref("a"));
    ::testing::internal::CaptureStderr();
    // The text is a's body "A " plus a reference to b; b gives "B " plus a reference to a, a gives
    // "A " plus a reference to b, and that second b is a loop, so it is cut and a warning is
    // logged.
    EXPECT_EQ(expand(a->plainText()), QStringLiteral("A B A "));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("WARNING: #4uNCEF - Discovered loop snippet reference - abort"), std::string::npos) << log;

    // Any abbreviation an earlier pass expanded counts as a loop.
    store->add(QStringLiteral("x"), ref("y") + QStringLiteral(" ") + ref("z"));
    store->add(QStringLiteral("y"), QStringLiteral("Y"));
    store->add(QStringLiteral("z"), ref("y"));
    ::testing::internal::CaptureStderr();
    // x gives references to y and z; y becomes "Y" and z becomes a reference to y, which a later
    // pass finds already expanded and cuts, leaving "Y ".
    EXPECT_EQ(expand(ref("x")), QStringLiteral("Y "));
    ::testing::internal::GetCapturedStderr();
}

// A snippet that refers to itself a hundred times is inserted once more inside
// itself; the ten thousand references that are then left are cut with one
// warning, not one each.
TEST_F(NestedSnippetsTest, manyReferencesOfOneLoopAreCutWithOneWarning)
{
    const auto me = store->add(QStringLiteral("me"), (ref("me") + QStringLiteral("|")).repeated(100));
    ::testing::internal::CaptureStderr();
    const QString expanded = expand(me->plainText());
    const std::string log = ::testing::internal::GetCapturedStderr();
    // Each of the 100 outer references becomes the body with its own references cut, 100 bars,
    // followed by its own bar, so 101 bars repeated 100 times.
    EXPECT_EQ(expanded, (QStringLiteral("|").repeated(100) + QStringLiteral("|")).repeated(100));
    const std::string warning = "Discovered loop snippet reference - abort";
    const size_t first = log.find(warning);
    ASSERT_NE(first, std::string::npos) << log;
    // Searching again past the first match proves the warning occurs only once.
    EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << "more than one loop warning";
}

TEST_F(NestedSnippetsTest, matchFormatTakesTheOuterFontAndColourAndKeepsAttachments)
{
    // The nested snippet: red italic text and a picture.
    auto inner = std::make_unique<QTextDocument>();
    QTextCursor innerCursor(inner.get());
    QTextCharFormat red;
    red.setForeground(Qt::red);
    red.setFontItalic(true);
    red.setFontFamilies({QStringLiteral("Serif")});
    // Italic red serif text that the outer format must replace.
    innerCursor.insertText(QStringLiteral("inner"), red);
    const TextAttachment picture{pngOfSize(4, 4), QStringLiteral("picture.png"), QStringLiteral("public.png"), {}};
    RichText::insertAttachment(innerCursor, picture);
    const auto snippet = store->add(QStringLiteral("img"), std::move(inner), SnippetType::formatted);

    QTextDocument outer;
    QTextCursor outerCursor(&outer);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    outerCursor.insertText(QStringLiteral("> "));
    // The reference text is bold and asks for matchFormat, so the inserted snippet should take
    // bold from this run.
    outerCursor.insertText(ref("img", QStringLiteral("matchFormat=1:")), bold);
    MacroInterpreter::shared().expandNestedSnippets(outer, {}, 2, false);

    // U+FFFC is the object replacement character standing for the picture.
    ASSERT_EQ(outer.toPlainText(), QStringLiteral("> inner\uFFFC"));
    QTextCursor check(&outer);
    // QTextCursor::charFormat reports the character before the position, so 4 reads the 'n' at 3,
    // inside "inner".
    check.setPosition(4);
    EXPECT_EQ(check.charFormat().fontWeight(), QFont::Bold);
    EXPECT_FALSE(check.charFormat().fontItalic());
    EXPECT_FALSE(check.charFormat().hasProperty(QTextFormat::ForegroundBrush));
    // The inner italic, colour and font family are dropped, not merely overridden.
    EXPECT_FALSE(check.charFormat().hasProperty(QTextFormat::FontFamilies));
    // Reads the picture at 7, just after "> inner".
    check.setPosition(8);
    ASSERT_EQ(RichText::attachment(check.charFormat()), picture) << "the picture stays a picture";
    // The picture's image data must be present among the outer document's resources under its
    // name.
    EXPECT_FALSE(
        outer.resource(QTextDocument::ImageResource, QUrl(check.charFormat().toImageFormat().name())).isNull());

    // The nested snippet's own text is untouched.
    QTextCursor own(const_cast<QTextDocument *>(&snippet->text()));
    own.setPosition(2);
    // Position 2 reads the second character of "inner", which is still italic and red, so the
    // expansion did not alter the stored snippet.
    EXPECT_TRUE(own.charFormat().fontItalic());
    EXPECT_EQ(own.charFormat().foreground().color(), QColor(Qt::red));
}

TEST_F(NestedSnippetsTest, previewsFitPicturesOfNestedImageSnippetsInto128Points)
{
    // 256x128 shrinks to 128x64 and 32x32 grows to 128x128: the larger side is set to 128 with the
    // aspect ratio kept.
    const std::pair<QSize, QSizeF> cases[] = {{{256, 128}, {128, 64}}, {{32, 32}, {128, 128}}};
    for (const auto &[natural, shown] : cases) {
        auto images = std::make_unique<QTextDocument>();
        QTextCursor cursor(images.get());
        RichText::insertAttachment(cursor,
                                   TextAttachment{pngOfSize(natural.width(), natural.height()),
                                                  QStringLiteral("p.png"),
                                                  QStringLiteral("public.png"),
                                                  {}});
        // Clearing between cases leaves only this case's picture under "pic".
        store->snippets.clear();
        store->add(QStringLiteral("pic"), std::move(images), SnippetType::image);

        QTextDocument preview;
        preview.setPlainText(ref("pic"));
        MacroInterpreter::shared().expandNestedSnippets(preview, {}, 2, true);
        QTextCursor check(&preview);
        // Position 1 reads the first character, the picture that replaced the reference.
        check.setPosition(1);
        ASSERT_TRUE(check.charFormat().isImageFormat());
        EXPECT_EQ(QSizeF(check.charFormat().toImageFormat().width(), check.charFormat().toImageFormat().height()),
                  shown)
            << natural.width() << "x" << natural.height();
    }
}

} // namespace
