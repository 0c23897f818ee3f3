// Reading and writing a 100 KB RTF document, the size of a long formatted snippet.
#include "richtext/RichText.h"
#include "richtext/RtfdArchive.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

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
