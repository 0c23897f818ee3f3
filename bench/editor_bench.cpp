// The snippet editor over snippets at the per-snippet caps (a million
// characters in one paragraph and in 10,000; 10,000 format changes; 100
// pictures; the first two also as formatted text, the form the caps' snippet
// files import as) and over one screenshot of 3840 x 2160 in a line of text:
// showing one as a selection in the main window does, until the
// whole text is laid out and painted, and typing one key into it; for the
// screenshot also the repaints of the caret's blinks while the text rests. Besides the
// time of the whole, each reports the longest single main-thread step
// (longest_step_ms): what the user meets as a window that does not redraw.
// Run one shape at a time (--benchmark_filter) for its own peak memory.
#include "WidgetBenchmarkMain.h"
#include "editor/SnippetEditorTextView.h"
#include "editor/SnippetTextEdit.h"
#include "macros/MacroEngineServices.h"
#include "richtext/RichText.h"
#include "richtext/TextAttachment.h"
#include "shell/NavigationModel.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/Snippet.h"
#include "support/ScreenshotPicture.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

enum Shape { oneParagraph, paragraphs, formatChanges, pictures, oneFormattedParagraph, formattedParagraphs, screenshot };

const QString kSentence = QStringLiteral("The quick brown fox jumps over the lazy dog, again and again. ");

QString sentences(int length)
{
    QString text;
    text.reserve(length + kSentence.size());
    while (text.size() < length)
        text += kSentence;
    text.truncate(length);
    return text;
}

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray png(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return pngOf(image);
}

// The formatted text of a shape that is not plain.
std::unique_ptr<QTextDocument> formattedText(Shape shape)
{
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    if (shape == screenshot) {
        cursor.insertText(QStringLiteral("The screen: "), plain);
        RichText::insertAttachment(cursor, TextAttachment{screenshotPng(), QStringLiteral("screenshot.png"),
                                                          QString::fromLatin1(UniformType::png), {}});
        cursor.insertText(QStringLiteral(" as it was."), plain);
    } else if (shape == formatChanges) {
        // 10 paragraphs of 1,000 changes each, 20 characters between them.
        const QString run = sentences(20);
        for (int paragraph = 0; paragraph < 10; ++paragraph) {
            if (paragraph > 0)
                cursor.insertBlock();
            for (int change = 0; change < 1000; ++change)
                cursor.insertText(run, change % 2 ? plain : bold);
        }
    } else {
        // 100 pictures of 560 x 560, 32 million pixels in all, each in a line of text.
        const QByteArray picture = png(560);
        for (int i = 0; i < 100; ++i) {
            if (i > 0)
                cursor.insertBlock();
            cursor.insertText(sentences(60), plain);
            RichText::insertAttachment(
                cursor,
                TextAttachment{picture, QStringLiteral("p%1.png").arg(i), QString::fromLatin1(UniformType::png), {}});
        }
    }
    return document;
}

// The snippet of a shape, made once in a private store.
Snippet *snippetOf(Shape shape)
{
    static QTemporaryDir folder;
    static std::map<Shape, Snippet *> made;
    if (made.empty()) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path() + QStringLiteral("/config")));
        installMacroEngineServices();
    }
    if (Snippet *snippet = made[shape])
        return snippet;
    auto *snippet = PersistenceController::shared().context()->insertNewObject<Snippet>();
    snippet->setCreationDate(QDateTime::currentDateTime().addDays(-1));
    if (shape == oneParagraph || shape == paragraphs || shape == oneFormattedParagraph
        || shape == formattedParagraphs) {
        QString text;
        if (shape == oneParagraph || shape == oneFormattedParagraph) {
            text = sentences(1'000'000);
        } else {
            const QString line = sentences(99);
            for (int i = 0; i < 10'000; ++i)
                text += line + (i < 9'999 ? QStringLiteral("\n") : QString());
        }
        if (shape == oneParagraph || shape == paragraphs) {
            snippet->setPlainTextForPlainType(text);
        } else {
            snippet->setType(SnippetType::formatted);
            QTextDocument formatted;
            formatted.setPlainText(text);
            snippet->setAttributedText(formatted);
        }
    } else {
        snippet->setType(SnippetType::formatted);
        snippet->setAttributedText(*formattedText(shape));
    }
    snippet->applyTitle(QStringLiteral("Big"));
    made[shape] = snippet;
    return snippet;
}

Snippet *smallSnippet()
{
    static Snippet *snippet = [] {
        snippetOf(oneParagraph);
        auto *made = PersistenceController::shared().context()->insertNewObject<Snippet>();
        made->setPlainTextForPlainType(QStringLiteral("Small"));
        made->setCreationDate(QDateTime::currentDateTime().addDays(-1));
        return made;
    }();
    return snippet;
}

SnippetEditorTextView &editor()
{
    static SnippetEditorTextView *shown = [] {
        auto *made = new SnippetEditorTextView();
        made->resize(700, 500);
        made->show();
        (void)QTest::qWaitForWindowExposed(made);
        return made;
    }();
    return *shown;
}

bool wholeTextLaidOut()
{
    SnippetTextEdit *view = SnippetTextEdit::shared();
    const QTextBlock last = view->document()->lastBlock();
    return !view->isReadOnly() && last.layout() && last.layout()->lineCount() > 0;
}

// Runs the event loop until `done`, and answers its longest step in ms.
double runUntil(const std::function<bool()> &done)
{
    qint64 longest = 0;
    QElapsedTimer step;
    while (!done()) {
        step.start();
        QCoreApplication::processEvents();
        longest = std::max(longest, step.elapsed());
    }
    return double(longest);
}

void reportMemory(benchmark::State &state)
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
}

// Selecting the snippet: its text read afresh as after a launch, shown, laid
// out whole and painted.
void showInEditor(benchmark::State &state)
{
    const auto shape = Shape(state.range(0));
    Snippet *snippet = snippetOf(shape);
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        editor().setSnippet(smallSnippet());
        runUntil(wholeTextLaidOut);
        snippet->resetCaches();
        NavigationModel::shared().setSelectedSnippets({snippet});
        state.ResumeTiming();
        QElapsedTimer step;
        step.start();
        editor().setSnippet(snippet);
        longest = std::max(longest, double(step.elapsed()));
        longest = std::max(longest, runUntil(wholeTextLaidOut));
        step.start();
        SnippetTextEdit::shared()->viewport()->repaint();
        longest = std::max(longest, double(step.elapsed()));
    }
    state.counters["longest_step_ms"] = longest;
    reportMemory(state);
}

// One key typed in the middle of the shown text, with the steps it causes,
// and then the save that follows once typing rests, and the step after it,
// in which the editor takes the snippet's change for the echo of its save.
void typeAKey(benchmark::State &state)
{
    const auto shape = Shape(state.range(0));
    Snippet *snippet = snippetOf(shape);
    NavigationModel::shared().setSelectedSnippets({snippet});
    editor().setSnippet(snippet);
    runUntil(wholeTextLaidOut);
    SnippetTextEdit *view = SnippetTextEdit::shared();
    double longestKey = 0;
    double longestSave = 0;
    double longestAfterSave = 0;
    for (auto _ : state) {
        QTextCursor middle(view->document());
        middle.setPosition(view->document()->characterCount() / 2);
        view->setTextCursor(middle);
        QElapsedTimer step;
        step.start();
        QTest::keyClick(view, Qt::Key_A);
        longestKey = std::max(longestKey, double(step.elapsed()));
        step.start();
        QCoreApplication::processEvents();
        longestKey = std::max(longestKey, double(step.elapsed()));
        step.start();
        editor().flushPendingSave();
        longestSave = std::max(longestSave, double(step.elapsed()));
        step.start();
        QCoreApplication::processEvents();
        longestAfterSave = std::max(longestAfterSave, double(step.elapsed()));
    }
    state.counters["longest_key_step_ms"] = longestKey;
    state.counters["save_step_ms"] = longestSave;
    state.counters["after_save_step_ms"] = longestAfterSave;
    reportMemory(state);
}

// The text's picture as the document draws it: the file's bytes, which it
// decodes at each layout and paint, or an image decoded once.
bool pictureSettled()
{
    QTextDocument *document = SnippetTextEdit::shared()->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QVariant shown = document->resource(QTextDocument::ImageResource,
                                                      QUrl(format.toImageFormat().name()));
            return shown.typeId() == QMetaType::QByteArray
                || (shown.typeId() == QMetaType::QPixmap && shown.value<QPixmap>().width() == 3840);
        }
    }
    return false;
}

// The text resting with the caret at its end, after the screenshot: ten
// blinks of the caret, each a repaint of the view.
void restWithTheCaret(benchmark::State &state)
{
    Snippet *snippet = snippetOf(screenshot);
    NavigationModel::shared().setSelectedSnippets({snippet});
    editor().setSnippet(snippet);
    runUntil([] { return wholeTextLaidOut() && pictureSettled(); });
    SnippetTextEdit *view = SnippetTextEdit::shared();
    view->moveCursor(QTextCursor::End);
    view->setFocus();
    double longest = 0;
    for (auto _ : state) {
        for (int blink = 0; blink < 10; ++blink) {
            QElapsedTimer step;
            step.start();
            view->viewport()->repaint();
            longest = std::max(longest, double(step.elapsed()));
        }
    }
    state.counters["longest_blink_ms"] = longest;
    reportMemory(state);
}

void shapes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgName("shape")
        ->Arg(oneParagraph)
        ->Arg(paragraphs)
        ->Arg(formatChanges)
        ->Arg(pictures)
        ->Arg(oneFormattedParagraph)
        ->Arg(formattedParagraphs)
        ->Arg(screenshot);
    benchmark->Unit(benchmark::kMillisecond)->Iterations(3);
}

} // namespace

BENCHMARK(showInEditor)->Apply(shapes);
BENCHMARK(typeAKey)->Apply(shapes);
BENCHMARK(restWithTheCaret)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] {
        delete &editor();
        delete SnippetTextEdit::shared();
        PersistenceController::resetForTesting();
    });
}
