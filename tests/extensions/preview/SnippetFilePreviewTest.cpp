#include "extensions/preview/SnippetFilePreview.h"

#include "macros/MacroTextAttachment.h"
#include "richtext/RichText.h"
#include "richtext/TextAttachment.h"
#include "support/ClosingKeyChecks.h"
#include "support/DarkPalette.h"
#include "support/TestEnvironment.h"
#include "transfer/PropertyList.h"
#include "widgets/ReadableIcon.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>

#include <unistd.h>

#include <algorithm>

namespace {

QByteArray rtfdOf(const QString &text, bool bold = false)
{
    QTextDocument document;
    QTextCharFormat format;
    if (bold)
        format.setFontWeight(QFont::Bold);
    QTextCursor(&document).insertText(text, format);
    return RichText::writeRtfd(document);
}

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
    QString writeFile(const QVariantMap &snippet, const QString &name = QStringLiteral("snippet.zorvanscrivel"))
    {
        return writeBytes(PropertyList::toXml(snippet), name);
    }
    QString writeBytes(const QByteArray &bytes, const QString &name) { return IsolatedTest::writeFile(name, bytes); }

    SnippetFilePreview preview;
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
    EXPECT_EQ(preview.snippetType(), SnippetType::formatted);
    // A formatted snippet keeps its own attributes.
    EXPECT_EQ(preview.snippetTextView()->document()->begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);
}

// The text in an archive as the application writes it: the default colour
// stored as black, `coloured` in red.
QByteArray rtfdInBlack(const QString &text, const QString &coloured = QString())
{
    QTextDocument document;
    QTextCharFormat black;
    black.setForeground(QColor(Qt::black));
    QTextCursor cursor(&document);
    cursor.insertText(text, black);
    QTextCharFormat red;
    red.setForeground(QColor(Qt::red));
    cursor.insertText(coloured, red);
    return RichText::writeRtfd(document);
}

// How far the most visible pixel of a picture stands out from `background`.
double mostContrast(const QImage &image, const QColor &background)
{
    double most = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            most = std::max(most, ReadableIcon::contrastRatio(image.pixelColor(x, y), background));
    return most;
}

// In a dark palette the words stored in the default black are drawn in the
// palette's light text colour, those of a plain snippet whatever the archive
// says; a colour the snippet was given stays, and the thumbnail's white page
// still shows black words. A snippet without an abbreviation (written as an
// empty one) shows no abbreviation button.
TEST_F(PreviewTest, inADarkPaletteTheWordsReadAndOwnColoursStay)
{
    QApplication::setPalette(darkPalette());
    preview.resize(SnippetFilePreview::kWindowSize);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    for (const int type : {0, 1, 8}) {
        SCOPED_TRACE(type);
        ASSERT_TRUE(preview.preparePreviewOfFile(
            writeFile({{QStringLiteral("abbreviation"), QString()},
                       {QStringLiteral("formatted"), type},
                       {QStringLiteral("text"), rtfdInBlack(QStringLiteral("Hello there"))}},
                      QStringLiteral("dark%1.zorvanscrivel").arg(type))));
        EXPECT_TRUE(preview.abbreviationButton()->isHidden());
        const QImage drawn = preview.snippetTextView()->viewport()->grab().toImage();
        EXPECT_GE(mostContrast(drawn, darkPalette().color(QPalette::Base)), 4.5);
        // The thumbnail keeps its white page and black words.
        EXPECT_GE(mostContrast(preview.thumbnail(128), Qt::white), 4.5);
    }
    ASSERT_TRUE(preview.preparePreviewOfFile(writeFile(
        {{QStringLiteral("formatted"), 1}, {QStringLiteral("text"), rtfdInBlack(QStringLiteral("Plain "), QStringLiteral("red"))}})));
    QTextDocument *shown = preview.snippetTextView()->document();
    const QTextCharFormat first = shown->begin().begin().fragment().charFormat();
    EXPECT_FALSE(first.hasProperty(QTextFormat::ForegroundBrush));
    QTextCursor last(shown);
    last.movePosition(QTextCursor::End);
    EXPECT_EQ(last.charFormat().foreground().color(), QColor(Qt::red));
    QApplication::setPalette(QPalette());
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
    EXPECT_FALSE(preview.snippetType().has_value());
    EXPECT_TRUE(preview.abbreviationButton()->isHidden());
    EXPECT_TRUE(preview.titleTextField()->text().isEmpty());
}

TEST_F(PreviewTest, aFileOfAnotherProgramsRtfShowsEachKindOfMacroAsAChip)
{
    ASSERT_TRUE(preview.preparePreviewOfFile(QStringLiteral(ZS_PREVIEW_FIXTURES "/Order reply.zorvanscrivel")));
    EXPECT_EQ(preview.titleTextField()->text(), QStringLiteral("Order reply"));
    EXPECT_EQ(chipCount(*preview.snippetTextView()->document()), 3);
    EXPECT_TRUE(preview.snippetTextView()->toPlainText().startsWith(QStringLiteral("Dear ")));
}

TEST_F(PreviewTest, unreadableFilesGiveTheEmptyPreview)
{
    const QList<std::pair<const char *, QString>> cases = {
        {"missing", rootPath() + QStringLiteral("/missing.zorvanscrivel")},
        {"not a property list", writeBytes("just some words", QStringLiteral("words.zorvanscrivel"))},
        {"an array", writeBytes(PropertyList::toXml(QVariantList{1, 2}), QStringLiteral("array.zorvanscrivel"))},
        {"empty dictionary", writeFile({}, QStringLiteral("empty.zorvanscrivel"))},
        {"text that is no data",
         writeFile({{QStringLiteral("text"), QStringLiteral("a string")}}, QStringLiteral("string.zorvanscrivel"))},
        {"over 10 MB",
         writeBytes(QByteArray(SnippetFilePreview::kMaximumFileBytes + 1, ' '), QStringLiteral("big.zorvanscrivel"))},
    };
    for (const auto &[name, path] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(preview.preparePreviewOfFile(path));
        EXPECT_TRUE(preview.stackView()->isHidden());
    }
}

// An empty preview says why, instead of showing a white box.
TEST_F(PreviewTest, anEmptyPreviewSaysWhy)
{
    const QList<std::pair<QString, const char *>> cases = {
        {rootPath() + QStringLiteral("/missing.zorvanscrivel"), "can't be opened"},
        {writeBytes("just some words", QStringLiteral("words.zorvanscrivel")), "is not a Zorvan Scrivel snippet"},
        {writeBytes(QByteArray(SnippetFilePreview::kMaximumFileBytes + 1, ' '), QStringLiteral("big.zorvanscrivel")),
         "larger than 10 MB"},
    };
    preview.show();
    for (const auto &[path, reason] : cases) {
        SCOPED_TRACE(reason);
        EXPECT_FALSE(preview.preparePreviewOfFile(path));
        EXPECT_TRUE(preview.emptyNote()->isVisible());
        EXPECT_TRUE(preview.emptyNote()->text().contains(QLatin1String(reason)))
            << preview.emptyNote()->text().toStdString();
        EXPECT_FALSE(preview.snippetTextView()->isVisible());
    }
    ASSERT_TRUE(preview.preparePreviewOfFile(writeFile({{QStringLiteral("text"), rtfdOf(QStringLiteral("Hi"))}})));
    EXPECT_FALSE(preview.emptyNote()->isVisible());
    EXPECT_TRUE(preview.snippetTextView()->isVisible());
}

// The previewer's window closes from the keyboard as the application's
// windows do; being the previewer's only window, Ctrl+Q closes it too.
TEST_F(PreviewTest, theWindowClosesWithEscapeCtrlWAndCtrlQ)
{
    const QString path = writeFile({{QStringLiteral("text"), rtfdOf(QStringLiteral("Hello"))}});
    std::vector<std::unique_ptr<SnippetFilePreview>> windows;
    const auto open = [&] {
        windows.push_back(std::make_unique<SnippetFilePreview>());
        windows.back()->preparePreviewOfFile(path);
        windows.back()->showWindow(path);
        return windows.back().get();
    };
    QList<QKeyCombination> keys = closingKeys();
    keys.append(QKeyCombination(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(keysThatLeaveItOpen(open, keys), QStringList());
}

// The window is the user's to read for as long as they like: the time limit
// that guards reading ends when it is shown. Its title is read, never
// edited, and the window manager places it, beside another preview.
TEST_F(PreviewTest, theShownWindowOutlivesTheReadingLimitAndIsOnlyRead)
{
    const QString path = writeFile({{QStringLiteral("title"), QStringLiteral("Greeting")},
                                    {QStringLiteral("text"), rtfdOf(QStringLiteral("Hello"))}});
    ::alarm(3600);
    ASSERT_TRUE(preview.preparePreviewOfFile(path));
    preview.showWindow(path);
    EXPECT_EQ(::alarm(0), 0U) << "the time limit is still running";
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("snippet.zorvanscrivel"));
    EXPECT_FALSE(preview.testAttribute(Qt::WA_Moved)) << "placed by the program, on top of any other preview";
    EXPECT_EQ(preview.titleTextField()->text(), QStringLiteral("Greeting"));
    EXPECT_EQ(preview.titleTextField()->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(preview.titleTextField()->textInteractionFlags().testFlag(Qt::TextEditable));

    // With ZS_SCREENSHOT_DIR set, the window in both palettes and a thumbnail are written there.
    const QString folder = qEnvironmentVariable("ZS_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    ASSERT_TRUE(preview.preparePreviewOfFile(
        writeFile({{QStringLiteral("title"), QStringLiteral("Meeting note")},
                   {QStringLiteral("abbreviation"), QStringLiteral("zmn")},
                   {QStringLiteral("text"),
                    rtfdOf(QStringLiteral("%clipboard% was agreed on "
                                          "%date:dateLength=full:timeLength=full:date% by the team."))}})));
    for (const bool dark : {false, true}) {
        QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
        QCoreApplication::processEvents();
        preview.grab().save(
            QDir(folder).filePath(dark ? QStringLiteral("preview-dark.png") : QStringLiteral("preview-light.png")));
    }
    QApplication::setPalette(QPalette());
    preview.thumbnail(256).save(QDir(folder).filePath(QStringLiteral("preview-thumbnail.png")));
}

// A title and an abbreviation of a megabyte each are cut where the header
// ends (an abbreviation is never longer than 30 characters), so the window
// shows at once instead of laying the whole texts out past the time limit.
TEST_F(PreviewTest, aHugeTitleAndAbbreviationAreCutAndTheWindowShows)
{
    const QString path = writeFile({{QStringLiteral("title"), QString(1'000'000, QLatin1Char('T'))},
                                    {QStringLiteral("abbreviation"), QString(1'000'000, QLatin1Char('a'))},
                                    {QStringLiteral("text"), rtfdOf(QStringLiteral("Hello"))}});
    ASSERT_TRUE(preview.preparePreviewOfFile(path));
    EXPECT_EQ(preview.titleTextField()->text(), QString(200, QLatin1Char('T')) + QChar(0x2026));
    EXPECT_EQ(preview.abbreviationButton()->text(), QString(30, QLatin1Char('a')) + QChar(0x2026));
    preview.showWindow(path);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&preview));

    // Only the first line of a title is shown, and a character of two code units stays whole.
    const QString title = QString(199, QLatin1Char('T')) + QStringLiteral("\U0001F600 and more");
    ASSERT_TRUE(preview.preparePreviewOfFile(writeFile({{QStringLiteral("title"), title},
                                                        {QStringLiteral("abbreviation"), QStringLiteral("ab\ncd")},
                                                        {QStringLiteral("text"), rtfdOf(QStringLiteral("Hi"))}})));
    EXPECT_EQ(preview.titleTextField()->text(), QString(199, QLatin1Char('T')) + QChar(0x2026));
    EXPECT_EQ(preview.abbreviationButton()->text(), QStringLiteral("ab") + QChar(0x2026));
}

TEST(PreviewTitleTest, theWindowIsTitledWithTheFilesName)
{
    EXPECT_EQ(SnippetFilePreview::titleForFile(QStringLiteral("../Downloads/Order.zorvanscrivel")),
              QStringLiteral("Order.zorvanscrivel"));
    EXPECT_EQ(SnippetFilePreview::titleForFile(QStringLiteral("/home/ola/Order reply.zorvanscrivel")),
              QStringLiteral("Order reply.zorvanscrivel"));
}

// The bands of rows with ink, top to bottom: the lines of text drawn.
QList<std::pair<int, int>> inkLines(const QImage &image)
{
    QList<std::pair<int, int>> lines;
    int first = -1;
    for (int y = 2; y < image.height() - 2; ++y) {
        bool ink = false;
        for (int x = 2; x < image.width() - 2 && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 128;
        if (ink && first < 0)
            first = y;
        if (!ink && first >= 0) {
            lines.append({first, y});
            first = -1;
        }
    }
    return lines;
}

// The height of the first line of ink on the picture, in pixels.
int firstInkLineHeight(const QImage &image)
{
    const QList<std::pair<int, int>> lines = inkLines(image);
    return lines.isEmpty() ? 0 : lines.first().second - lines.first().first;
}

// A thumbnail is the text on a page of the thumbnail's size, readable there;
// not a picture of the 600 × 400 window scaled down.
TEST_F(PreviewTest, theThumbnailIsTheTextOnAPageOfItsSize)
{
    ASSERT_TRUE(preview.preparePreviewOfFile(writeFile({{QStringLiteral("title"), QStringLiteral("Greeting")},
                                                        {QStringLiteral("text"), rtfdOf(QStringLiteral("Mg jy"))}})));
    const QImage thumbnail = preview.thumbnail(256);
    ASSERT_EQ(thumbnail.size(), QSize(256, 256));
    EXPECT_EQ(thumbnail.pixelColor(128, 250), QColor(Qt::white)) << "a white page";
    EXPECT_GE(firstInkLineHeight(thumbnail), 11) << "14 points at 600 → 256 pixels were 8 pixels high";
    EXPECT_GT(firstInkLineHeight(preview.thumbnail(128)), 4);
}

// The leftmost ink between two rows.
int firstInkColumn(const QImage &image, std::pair<int, int> rows)
{
    for (int x = 2; x < image.width() - 2; ++x)
        for (int y = rows.first; y < rows.second; ++y)
            if (qGray(image.pixel(x, y)) < 128)
                return x;
    return image.width();
}

// A chip longer than the page wraps between its words as text does, and a
// chip that starts the text is drawn at its start.
TEST_F(PreviewTest, theThumbnailWrapsChipsAsTextAndDrawsEveryOne)
{
    ASSERT_TRUE(preview.preparePreviewOfFile(
        writeFile({{QStringLiteral("text"), rtfdOf(QStringLiteral("%date:dateLength=full:timeLength=full:date%"))}})));
    EXPECT_GE(inkLines(preview.thumbnail(256)).size(), 2) << "the long date was cut at the page's edge";

    ASSERT_TRUE(preview.preparePreviewOfFile(
        writeFile({{QStringLiteral("text"), rtfdOf(QStringLiteral("%clipboard% and words after it"))}})));
    const QImage first = preview.thumbnail(256);
    const QList<std::pair<int, int>> lines = inkLines(first);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_LT(firstInkColumn(first, lines.first()), 256 * 20 / 240) << "nothing drawn where the first chip is";
}

// An image snippet's text: its pictures, one red and one blue, as attachments.
QByteArray twoPictures()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    for (const QColor colour : {QColor(Qt::red), QColor(Qt::blue)}) {
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(colour);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        RichText::insertAttachment(
            cursor,
            TextAttachment{
                png, colour.name().mid(1) + QStringLiteral(".png"), QString::fromLatin1(UniformType::png), {}});
    }
    return RichText::writeRtfd(document);
}

bool shows(const QImage &image, QColor colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

// The window and the thumbnail draw an image snippet's pictures, not the
// blank boxes of missing ones.
TEST_F(PreviewTest, theWindowAndTheThumbnailDrawAnImageSnippetsPictures)
{
    ASSERT_TRUE(preview.preparePreviewOfFile(
        writeFile({{QStringLiteral("formatted"), 2}, {QStringLiteral("text"), twoPictures()}})));
    for (const int side : {512, 256, 128}) {
        const QImage thumbnail = preview.thumbnail(side);
        EXPECT_TRUE(shows(thumbnail, Qt::red)) << side;
        EXPECT_TRUE(shows(thumbnail, Qt::blue)) << side;
    }
    preview.resize(SnippetFilePreview::kWindowSize);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    // The window's pictures come from a worker, each as it is decoded.
    EXPECT_TRUE(waitUntil([&] {
        const QImage window = preview.grab().toImage();
        return shows(window, Qt::red) && shows(window, Qt::blue);
    }));
}

// The lines of the thumbnail's text that each chip's words lie on, a chip a
// fragment with a background: one line each where none is broken.
QList<QList<int>> chipLines(const QTextDocument &text)
{
    QList<QList<int>> lines;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        for (auto part = block.begin(); !part.atEnd(); ++part) {
            const QTextFragment fragment = part.fragment();
            if (fragment.charFormat().background().style() == Qt::NoBrush)
                continue;
            QList<int> chip;
            for (int position = fragment.position(); position < fragment.position() + fragment.length(); ++position) {
                const int line = block.layout()->lineForTextPosition(position - block.position()).lineNumber();
                if (chip.isEmpty() || chip.back() != line)
                    chip.append(line);
            }
            lines.append(chip);
        }
    }
    return lines;
}

// A chip that fits on a line moves to the next one whole, wherever the line
// ends: the date's format "%dd.%MM.%y" is never cut after its first dot.
TEST_F(PreviewTest, theThumbnailNeverBreaksAChipThatFitsOnALine)
{
    const QString chip = QStringLiteral("%date:dateFormat=%dd.%MM.%y:dateLength=custom:timeLength=none:math=0:"
                                        "mathType=days:date%");
    for (int letters = 0; letters < 24; ++letters) {
        const QString text = QStringLiteral("Due ") + QString(letters, QLatin1Char('m')) + QLatin1Char(' ') + chip
            + QStringLiteral(" then");
        ASSERT_TRUE(preview.preparePreviewOfFile(writeFile({{QStringLiteral("text"), rtfdOf(text)}})));
        const std::unique_ptr<QTextDocument> page = preview.thumbnailText();
        ASSERT_GT(page->size().height(), 0); // laid out
        const QList<QList<int>> lines = chipLines(*page);
        ASSERT_EQ(lines.size(), 1) << letters;
        EXPECT_EQ(lines.first().size(), 1) << letters << " letters before it: " << page->toPlainText().toStdString();
    }
}

TEST_F(PreviewTest, theThumbnailerWritesAPictureAndRefusesABrokenFile)
{
    const QString path = writeFile({{QStringLiteral("title"), QStringLiteral("Address")},
                                    {QStringLiteral("abbreviation"), QStringLiteral("zad")},
                                    {QStringLiteral("formatted"), 0},
                                    {QStringLiteral("text"), rtfdOf(QStringLiteral("Main Street 1\n%clipboard%"))}});
    const QString picture = rootPath() + QStringLiteral("/thumbnail.png");
    EXPECT_EQ(QProcess::execute(QStringLiteral(ZS_PREVIEW_TOOL),
                                {QStringLiteral("--thumbnail"), path, picture, QStringLiteral("256")}),
              0);
    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(256, 256));

    const QString broken = writeBytes("<plist><dict><key>text</key>", QStringLiteral("broken.zorvanscrivel"));
    EXPECT_NE(QProcess::execute(QStringLiteral(ZS_PREVIEW_TOOL),
                                {QStringLiteral("--thumbnail"), broken, picture, QStringLiteral("256")}),
              0);
}

} // namespace
