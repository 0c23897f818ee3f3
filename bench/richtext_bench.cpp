// Reading and writing a 100 KB RTF document, the size of a long formatted
// snippet; laying out and painting a text that holds a 4K screenshot, as a
// text view does at each blink of its caret and at each key typed.
#include "richtext/RichText.h"
#include "richtext/RtfdArchive.h"
#include "support/ScreenshotPicture.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <benchmark/benchmark.h>

namespace {

// Paragraphs of mixed runs (fonts, bold, italic, colours, links, non-ASCII)
// until the RTF reaches `rtfBytes`.
std::unique_ptr<QTextDocument> documentOfRtfSize(qsizetype rtfBytes)
{
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Helvetica")});
    plain.setFontPointSize(12);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat coloured = plain;
    coloured.setFontItalic(true);
    coloured.setForeground(QColor(200, 30, 30));
    QTextCharFormat link = plain;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("https://example.org/page"));
    for (int paragraph = 0;; ++paragraph) {
        cursor.insertText(QStringLiteral("Paragraph %1 with some plain text, ").arg(paragraph), plain);
        cursor.insertText(QStringLiteral("bold words"), bold);
        cursor.insertText(QStringLiteral(", Grüße aus Zürich, "), plain);
        cursor.insertText(QStringLiteral("coloured italics"), coloured);
        cursor.insertText(QStringLiteral(" and "), plain);
        cursor.insertText(QStringLiteral("a link"), link);
        cursor.insertText(QStringLiteral(" before the end of the line."), plain);
        if (paragraph % 50 == 0 && RichText::writeRtf(*document).size() >= rtfBytes)
            break;
        cursor.insertBlock();
    }
    return document;
}

const QByteArray &rtf100KB()
{
    static const QByteArray rtf = RichText::writeRtf(*documentOfRtfSize(100 * 1024));
    return rtf;
}

void readRtf100KB(benchmark::State &state)
{
    const QByteArray &rtf = rtf100KB();
    for (auto _ : state) {
        QTextDocument document;
        benchmark::DoNotOptimize(RichText::readRtf(rtf, document));
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(readRtf100KB)->Unit(benchmark::kMillisecond);

void writeRtf100KB(benchmark::State &state)
{
    QTextDocument document;
    RichText::readRtf(rtf100KB(), document);
    for (auto _ : state)
        benchmark::DoNotOptimize(RichText::writeRtf(document));
    state.SetBytesProcessed(state.iterations() * rtf100KB().size());
}
BENCHMARK(writeRtf100KB)->Unit(benchmark::kMillisecond);

void plainString100KB(benchmark::State &state)
{
    QTextDocument document;
    RichText::readRtf(rtf100KB(), document);
    for (auto _ : state)
        benchmark::DoNotOptimize(RichText::plainString(document));
}
BENCHMARK(plainString100KB)->Unit(benchmark::kMillisecond);

// What an import costs on texts far beyond what a snippet may hold: the read
// stops at the first bound passed instead of building the whole text.
const QByteArray &boldSwitches(int count)
{
    static const QByteArray rtf = "{\\rtf1\\ansi " + QByteArray("\\b ab\\b0 cd").repeated(count / 2) + "}";
    return rtf;
}

void readBeyondSnippetLimits(benchmark::State &state)
{
    // 200,000 switches of bold in one paragraph: 800,000 characters.
    const QByteArray &rtf = boldSwitches(200'000);
    for (auto _ : state) {
        QTextDocument document;
        benchmark::DoNotOptimize(RichText::read(rtf, document, RichText::snippetLimits()));
    }
}
BENCHMARK(readBeyondSnippetLimits)->Unit(benchmark::kMillisecond);

void readWithoutLimits(benchmark::State &state)
{
    const QByteArray &rtf = boldSwitches(200'000);
    for (auto _ : state) {
        QTextDocument document;
        benchmark::DoNotOptimize(RichText::read(rtf, document));
    }
}
BENCHMARK(readWithoutLimits)->Unit(benchmark::kMillisecond);

// An archive of a million empty entries: refused from its count alone.
void parseArchiveOfAMillionEntries(benchmark::State &state)
{
    static const QByteArray data = [] {
        RtfdArchive archive;
        archive.files.reserve(1'000'000);
        for (int i = 0; i < 1'000'000; ++i)
            archive.files.append({QStringLiteral("e%1").arg(i), QByteArray()});
        return archive.serialize();
    }();
    for (auto _ : state)
        benchmark::DoNotOptimize(RtfdArchive::parse(data));
}
BENCHMARK(parseArchiveOfAMillionEntries)->Unit(benchmark::kMillisecond);

// Whether the text's picture is what it will draw from for good: the file's
// bytes, or a decoded image of the picture's size.
bool pictureSettled(const QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (!it.fragment().charFormat().isImageFormat())
                continue;
            const QVariant shown = document.resource(QTextDocument::ImageResource,
                                                     QUrl(it.fragment().charFormat().toImageFormat().name()));
            return shown.typeId() == QMetaType::QByteArray
                || (shown.typeId() == QMetaType::QPixmap && shown.value<QPixmap>().width() == 3840);
        }
    }
    return false;
}

// A text with the screenshot in a line, shown in a view of 700 x 500: ten
// paints (blinks of the caret), then ten keys typed after the picture, each
// laid out and painted.
void screenshotInAText(benchmark::State &state)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("The screen: "));
    RichText::insertAttachment(cursor, TextAttachment{screenshotPng(), QStringLiteral("screenshot.png"),
                                                      QString::fromLatin1(UniformType::png), {}});
    cursor.insertText(QStringLiteral(" as it was."));
    document.setTextWidth(700);
    document.size();
    QElapsedTimer waited;
    waited.start();
    while (!pictureSettled(document) && waited.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QImage view(700, 500, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&view);
    double longestPaint = 0;
    double longestKey = 0;
    for (auto _ : state) {
        for (int blink = 0; blink < 10; ++blink) {
            QElapsedTimer step;
            step.start();
            document.drawContents(&painter, QRectF(0, 0, 700, 500));
            longestPaint = std::max(longestPaint, double(step.nsecsElapsed()) / 1e6);
        }
        for (int key = 0; key < 10; ++key) {
            QElapsedTimer step;
            step.start();
            cursor.insertText(QStringLiteral("a"));
            document.size();
            document.drawContents(&painter, QRectF(0, 0, 700, 500));
            longestKey = std::max(longestKey, double(step.nsecsElapsed()) / 1e6);
        }
    }
    state.counters["longest_paint_ms"] = longestPaint;
    state.counters["longest_key_ms"] = longestKey;
}
BENCHMARK(screenshotInAText)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
