/*
 * Tests the file previewer by writing snippet property lists into the test's own folder and
 * loading them through preparePreviewOfFile. It then reads the controller's widgets: the title
 * field, the abbreviation button, the text view's macro chips and the snippet type. Files that
 * cannot be read must make it return false and leave the stack view hidden. The last test runs the
 * preview tool as a separate process. There it checks that a thumbnail is written at the requested
 * size and that a truncated file gives a non-zero exit code.
 */
#include "extensions/preview/PreviewViewController.h"

#include "macros/MacroTextAttachment.h"
#include "richtext/RichText.h"
#include "support/TestEnvironment.h"
#include "transfer/PropertyList.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// Serialises a single run of text, in bold when asked, as the RTFD bytes a snippet stores under
// "text".
QByteArray rtfdOf(const QString &text, bool bold = false)
{
    QTextDocument document;
    QTextCharFormat format;
    if (bold)
        format.setFontWeight(QFont::Bold);
    QTextCursor(&document).insertText(text, format);
    return RichText::writeRtfd(document);
}

// Sums the lengths of the fragments whose format MacroTextAttachment recognises. The count equals
// the number of macros only when each chip takes one character, which the expected counts below
// rely on.
int chipCount(const QTextDocument &document)
{
    int chips = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (MacroTextAttachment::fromFormat(fragment.fragment().charFormat()))
                chips += fragment.fragment().length();
    return chips;
}

class PreviewTest : public IsolatedTest
{
protected:
    // The default name is reused, so a second call without a name overwrites the previous snippet
    // file.
    QString writeFile(const QVariantMap &snippet, const QString &name = QStringLiteral("snippet.zorvanscrivel"))
    {
        return writeBytes(PropertyList::toXml(snippet), name);
    }
    // A failed open is only an expected failure: the path is still returned, and the following
    // load then reports the file as unreadable.
    QString writeBytes(const QByteArray &bytes, const QString &name)
    {
        const QString path = rootPath() + QLatin1Char('/') + name;
        // The QFile is destroyed when the method returns, which flushes and closes the file before
        // the caller reads it.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Each test gets one controller, so a test that prepares twice also checks that the second
    // file starts from a clean state.
    PreviewViewController preview;
};

TEST_F(PreviewTest, aSnippetFileShowsItsTitleAbbreviationAndMacrosAsChips)
{
    const QString path
        = writeFile({{QStringLiteral("title"), QStringLiteral("Greeting")},
                     {QStringLiteral("abbreviation"), QStringLiteral("zgr")},
                     {QStringLiteral("formatted"), 1},
                     {QStringLiteral("text"), rtfdOf(QStringLiteral("Hello %clipboard%, bye %cursor%"), true)}});
    ASSERT_TRUE(preview.preparePreviewOfFile(path));
    EXPECT_FALSE(preview.stackView()->isHidden());
    EXPECT_EQ(preview.titleTextField()->text(), QStringLiteral("Greeting"));
    EXPECT_EQ(preview.abbreviationButton()->text(), QStringLiteral("zgr"));
    EXPECT_FALSE(preview.abbreviationButton()->isHidden());
    EXPECT_EQ(chipCount(*preview.snippetTextView()->document()), 2);
    // A "formatted" value of 1 maps to formatted, and 8 maps to code in the next test.
    EXPECT_EQ(preview.snippetType(), SnippetType::formatted);
    // A formatted snippet keeps its own attributes.
    EXPECT_EQ(preview.snippetTextView()->document()->begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);
}

TEST_F(PreviewTest, codeTakesTheFixedFontAndKeepsItsChipsAndTheNextFileStartsAfresh)
{
    ASSERT_TRUE(preview.preparePreviewOfFile(writeFile(
        {{QStringLiteral("formatted"), 8}, {QStringLiteral("text"), rtfdOf(QStringLiteral("let x = %clipboard%;"))}})));
    EXPECT_EQ(preview.snippetType(), SnippetType::code);
    const QFont font = preview.snippetTextView()->document()->begin().begin().fragment().charFormat().font();
    EXPECT_TRUE(QFontInfo(font).fixedPitch());
    EXPECT_EQ(chipCount(*preview.snippetTextView()->document()), 1);

    // A file without "formatted" is no code snippet because the last one was.
    ASSERT_TRUE(preview.preparePreviewOfFile(writeFile({{QStringLiteral("text"), rtfdOf(QStringLiteral("plain"))}},
                                                       QStringLiteral("second.zorvanscrivel"))));
    // A snippet without a "formatted" key has no type at all, rather than the type of the previous
    // file.
    EXPECT_FALSE(preview.snippetType().has_value());
    EXPECT_TRUE(preview.abbreviationButton()->isHidden());
    EXPECT_TRUE(preview.titleTextField()->text().isEmpty());
}

TEST_F(PreviewTest, aFileOfAnotherProgramsRtfShowsEachKindOfMacroAsAChip)
{
    // A stored fixture, unlike the files the tests write, holding three different kinds of macro.
    ASSERT_TRUE(preview.preparePreviewOfFile(QStringLiteral(ZS_PREVIEW_FIXTURES "/Order reply.zorvanscrivel")));
    EXPECT_EQ(preview.titleTextField()->text(), QStringLiteral("Order reply"));
    EXPECT_EQ(chipCount(*preview.snippetTextView()->document()), 3);
    EXPECT_TRUE(preview.snippetTextView()->toPlainText().startsWith(QStringLiteral("Dear ")));
}

TEST_F(PreviewTest, unreadableFilesGiveTheEmptyPreview)
{
    // The size case writes one byte more than kMaximumFileBytes, so its content is never read as a
    // property list.
    const QList<std::pair<const char *, QString>> cases = {
        {"missing", rootPath() + QStringLiteral("/missing.zorvanscrivel")},
        {"not a property list", writeBytes("just some words", QStringLiteral("words.zorvanscrivel"))},
        {"an array", writeBytes(PropertyList::toXml(QVariantList{1, 2}), QStringLiteral("array.zorvanscrivel"))},
        {"empty dictionary", writeFile({}, QStringLiteral("empty.zorvanscrivel"))},
        {"text that is no data",
         writeFile({{QStringLiteral("text"), QStringLiteral("a string")}}, QStringLiteral("string.zorvanscrivel"))},
        {"over 10 MB",
         writeBytes(QByteArray(PreviewViewController::kMaximumFileBytes + 1, ' '),
                    QStringLiteral("big.zorvanscrivel"))},
    };
    for (const auto &[name, path] : cases) {
        SCOPED_TRACE(name);
        // Every case must both report failure and hide the stack view.
        EXPECT_FALSE(preview.preparePreviewOfFile(path));
        EXPECT_TRUE(preview.stackView()->isHidden());
    }
}

TEST_F(PreviewTest, theThumbnailerWritesAPictureAndRefusesABrokenFile)
{
    const QString path = writeFile({{QStringLiteral("title"), QStringLiteral("Address")},
                                    {QStringLiteral("abbreviation"), QStringLiteral("zad")},
                                    {QStringLiteral("formatted"), 0},
                                    {QStringLiteral("text"), rtfdOf(QStringLiteral("Main Street 1\n%clipboard%"))}});
    const QString picture = rootPath() + QStringLiteral("/thumbnail.png");
    // execute blocks until the tool ends and returns its exit code, so 0 here means the thumbnail
    // was written.
    EXPECT_EQ(QProcess::execute(QStringLiteral(ZS_PREVIEW_TOOL),
                                {QStringLiteral("--thumbnail"), path, picture, QStringLiteral("256")}),
              0);
    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    // Only the longer side is fixed at 256; the other follows the picture's proportions.
    EXPECT_EQ(std::max(image.width(), image.height()), 256);

    // The dictionary is opened and a key is given, but its value and the closing tags are missing.
    const QString broken = writeBytes("<plist><dict><key>text</key>", QStringLiteral("broken.zorvanscrivel"));
    EXPECT_NE(QProcess::execute(QStringLiteral(ZS_PREVIEW_TOOL),
                                {QStringLiteral("--thumbnail"), broken, picture, QStringLiteral("256")}),
              0);
}

} // namespace
