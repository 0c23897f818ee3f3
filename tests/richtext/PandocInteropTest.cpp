/*
 * Writes a document with bold text, a link, a numbered list and a picture through
 * RichText::writeRtf, passes it to pandoc as a separate process and checks that the Markdown
 * pandoc produces keeps each of them. The test is skipped where no pandoc executable is found on
 * the path.
 */
#include "RichTextTestSupport.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

// Our RTF as another program reads it. Runs where pandoc is installed.
TEST(OtherReaders, PandocReadsOurRtf)
{
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty())
        GTEST_SKIP() << "pandoc is not installed";

    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Grüße aus Zürich"), bold);
    cursor.insertText(QStringLiteral(" and "), QTextCharFormat());
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("https://example.org/page"));
    cursor.insertText(QStringLiteral("a link"), link);
    // The new paragraph gets default formats, so the list items carry neither the link nor bold.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    cursor.createList(numbers);
    cursor.insertText(QStringLiteral("first"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("second "));
    RichText::insertAttachment(cursor, pngAttachment());

    QProcess process;
    // pandoc reads the RTF from standard input and writes Markdown to standard output.
    process.start(pandoc, {QStringLiteral("--from=rtf"), QStringLiteral("--to=markdown")});
    ASSERT_TRUE(process.waitForStarted());
    process.write(RichText::writeRtf(document));
    // Closing the write channel ends pandoc's input; until then pandoc could wait for more, and
    // the wait below would time out.
    process.closeWriteChannel();
    // Waits up to 60 seconds; when the exit code is not zero, pandoc's error output is printed.
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QString markdown = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(markdown.contains(QStringLiteral("**Grüße aus Zürich**"))) << markdown.toStdString();
    EXPECT_TRUE(markdown.contains(QStringLiteral("[a link](https://example.org/page)"))) << markdown.toStdString();
    // The test expects the number, then a dot, then two spaces before the item text.
    EXPECT_TRUE(markdown.contains(QStringLiteral("1.  first"))) << markdown.toStdString();
    EXPECT_TRUE(markdown.contains(QStringLiteral("2.  second"))) << markdown.toStdString();
    EXPECT_TRUE(markdown.contains(QStringLiteral("![image]("))) << markdown.toStdString(); // the picture
}

} // namespace
