// The main thread's work for a snippet at the per-snippet caps (a million
// characters in one paragraph or in 10,000, 10,000 format changes) as it goes
// into another program, and in the fill-in form. The platform services are
// fakes, so the figures are the application's own work: the copies and
// conversions from the stored text to the clipboard's plain text, HTML and
// RTF, the form's opening and one key typed into its field.
//
// Counters, the highest of the iterations: longest_turn_ms is the longest
// event-loop turn of an insertion (what holds the application still),
// total_ms its duration up to the paste key; open_ms and key_ms the form's.
#include "fillin/FillInHandBack.h"
#include "fillin/SnippetMacroReplacementAndPreviewView.h"
#include "platform/ServiceRegistry.h"
#include "platform/VirtualKeyCodes.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakeExpansionSoundPlayer.h"
#include "platform/fake/FakeFrontmostApplication.h"
#include "platform/fake/FakeKeySynthesizer.h"
#include "richtext/RichText.h"
#include "store/SettingsController.h"
#include "store/SnippetRichText.h"
#include "store/SnippetTextAttributes.h"
#include "typing/PasteController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

const QString kSentence = QStringLiteral("The quick brown fox jumps over the lazy dog, again and again. ");
const QString kField = QStringLiteral("%textfield:name=x:default=:textfield%");

enum Kind { oneParagraph, paragraphs, formatChanges };

// A stored snippet's text as the store holds it: in the default attributes.
std::unique_ptr<QTextDocument> capText(int kind, const QString &start = {})
{
    auto text = std::make_unique<QTextDocument>();
    QTextCursor cursor(text.get());
    cursor.beginEditBlock();
    const QTextCharFormat body = defaultTextAttributes();
    QTextCharFormat bold = body;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(start, body);
    switch (kind) {
    case oneParagraph:
        cursor.insertText(kSentence.repeated(1'000'000 / int(kSentence.size())), body);
        break;
    case paragraphs:
        for (int i = 0; i < 10'000; ++i) {
            if (i > 0)
                cursor.insertBlock();
            cursor.insertText(kSentence.left(99), body);
        }
        break;
    case formatChanges:
        for (int paragraph = 0; paragraph < 10; ++paragraph) {
            if (paragraph > 0)
                cursor.insertBlock();
            for (int i = 0; i < 499; ++i) {
                cursor.insertText(QStringLiteral("ab"), bold);
                cursor.insertText(QStringLiteral("cd"), body);
            }
        }
        break;
    }
    cursor.endEditBlock();
    return text;
}

// The longest time the event loop goes without a turn while `until` is false.
struct Turns {
    double longestMs = 0;
    double totalMs = 0;
};

Turns watchTurns(const std::function<bool()> &until, const std::function<void()> &start)
{
    Turns turns;
    QElapsedTimer total;
    QElapsedTimer sinceTurn;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        turns.longestMs = std::max(turns.longestMs, double(sinceTurn.nsecsElapsed()) / 1e6);
        sinceTurn.start();
    });
    ticker.start(0);
    total.start();
    sinceTurn.start();
    start();
    turns.longestMs = std::max(turns.longestMs, double(sinceTurn.nsecsElapsed()) / 1e6);
    sinceTurn.start();
    while (!until())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    turns.totalMs = double(total.nsecsElapsed()) / 1e6;
    return turns;
}

void installFakes(const std::shared_ptr<FakeClipboard> &clipboard, const std::shared_ptr<FakeKeySynthesizer> &keys)
{
    PasteController::resetForTesting();
    ServiceRegistry::install<Clipboard>(clipboard);
    ServiceRegistry::install<KeySynthesizer>(keys);
    auto frontmost = std::make_shared<FakeFrontmostApplication>();
    frontmost->active = RunningApplication{
        42,    1234, QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), QStringLiteral("editor"),
        false, false};
    ServiceRegistry::install<FrontmostApplication>(frontmost);
    ServiceRegistry::install<ExpansionSoundPlayer>(std::make_shared<FakeExpansionSoundPlayer>());
    SettingsController &settings = SettingsController::shared();
    settings.setAutoPasteEnabled(true);
    settings.setPlaySound(false);
    settings.setPasteBetweenSnippetPartsDelay(0.005);
    settings.setRestoreClipboardItemsDelay(0.0);
    clipboard->current = {{QStringLiteral("text/plain"), QByteArrayLiteral("user clip")}};
}

// The copy the insertion makes of a stored text (and the fill-in form of its
// own), against Qt's clone.
void copyCapText(benchmark::State &state)
{
    const std::unique_ptr<QTextDocument> stored = capText(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(RichText::copyDocument(*stored));
}
BENCHMARK(copyCapText)->Arg(oneParagraph)->Arg(paragraphs)->Arg(formatChanges)->Unit(benchmark::kMillisecond);

void cloneCapText(benchmark::State &state)
{
    const std::unique_ptr<QTextDocument> stored = capText(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(std::unique_ptr<QTextDocument>(stored->clone()));
}
BENCHMARK(cloneCapText)->Arg(oneParagraph)->Arg(paragraphs)->Arg(formatChanges)->Unit(benchmark::kMillisecond);

// From a pick of the stored snippet (its archive handed to the engine, as the
// tray menu hands it over) to the target reading the clipboard. The longest
// turn of all iterations.
void insertCapSnippet(benchmark::State &state)
{
    updateDefaultTextAttributes();
    const QByteArray archive = SnippetRichText::write(*capText(int(state.range(0))));
    auto clipboard = std::make_shared<FakeClipboard>();
    auto keys = std::make_shared<FakeKeySynthesizer>();
    installFakes(clipboard, keys);
    Turns longest;
    for (auto _ : state) {
        bool read = false;
        keys->onPress = [&](const FakeKeySynthesizer::Press &press) {
            if (press.keyCode == VirtualKey::ansiV) {
                clipboard->fetch();
                read = true;
            }
        };
        bool ended = false;
        const QMetaObject::Connection connection = QObject::connect(
            &PasteController::shared(), &PasteController::insertionEnded, [&ended] { ended = true; });
        const Turns turns = watchTurns([&] { return read; },
                                       [&] {
                                           PasteController::shared().pasteMadeText(
                                               [&archive] {
                                                   QString error;
                                                   return SnippetRichText::read(archive, &error);
                                               },
                                               InsertedSnippet{SnippetType::formatted, false, {}}, std::nullopt);
                                       });
        state.SetIterationTime(turns.longestMs / 1000);
        longest.longestMs = std::max(longest.longestMs, turns.longestMs);
        longest.totalMs = std::max(longest.totalMs, turns.totalMs);
        while (!ended)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        QObject::disconnect(connection);
    }
    state.counters["longest_turn_ms"] = longest.longestMs;
    state.counters["total_ms"] = longest.totalMs;
    PasteController::resetForTesting();
}
BENCHMARK(insertCapSnippet)
    ->Arg(oneParagraph)
    ->Arg(paragraphs)
    ->Arg(formatChanges)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The form closes unconfirmed.
class IgnoredHandBack : public FillInHandBack
{
    void pasteNow(std::shared_ptr<QTextDocument>) override {}
    void copiedAndClosed() override {}
    void cancelled() override {}
};

// The fill-in form for a cap text with a field at its start: opened and shown
// (open_ms), then one key typed into the field (key_ms, the preview follows).
void fillInFormOfCapSnippet(benchmark::State &state)
{
    updateDefaultTextAttributes();
    const std::unique_ptr<QTextDocument> text = capText(int(state.range(0)), kField);
    ServiceRegistry::install<FillInHandBack>(std::make_shared<IgnoredHandBack>());
    double longestOpenMs = 0;
    double longestKeyMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<SnippetMacroReplacementAndPreviewView> view(
            SnippetMacroReplacementAndPreviewView::makePanelView(*text, false, std::nullopt));
        view->resize(600, 400);
        view->show();
        QCoreApplication::processEvents();
        const double openMs = double(timer.nsecsElapsed()) / 1e6;
        QWidget *field = QApplication::focusWidget() ? QApplication::focusWidget() : view.get();
        timer.start();
        QTest::keyClick(field, Qt::Key_A);
        QCoreApplication::processEvents();
        const double keyMs = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(keyMs / 1000);
        longestOpenMs = std::max(longestOpenMs, openMs);
        longestKeyMs = std::max(longestKeyMs, keyMs);
    }
    state.counters["open_ms"] = longestOpenMs;
    state.counters["key_ms"] = longestKeyMs;
}
BENCHMARK(fillInFormOfCapSnippet)
    ->Arg(oneParagraph)
    ->Arg(paragraphs)
    ->Arg(formatChanges)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// "Copy Snippet" in the editor's preview of a cap text: the finished text
// made and put on the clipboard as plain text, HTML and RTF.
// A clipboard that, as the desktop's does, takes the forms still being made
// without waiting for them.
class DeferringClipboard : public FakeClipboard
{
public:
    void setContentsFinishedLater(const ClipboardContent &ready, const QList<DeferredClipboardEntry> &deferred) override
    {
        setContents(ready);
        m_deferred = deferred;
    }

    // Waits until the deferred forms are made.
    void finish()
    {
        for (const DeferredClipboardEntry &entry : std::as_const(m_deferred))
            entry.data.wait();
        m_deferred.clear();
    }

private:
    QList<DeferredClipboardEntry> m_deferred;
};

// Timed: the step of the GUI thread. The forms made on a worker are waited
// for outside the timing, as a reader would.
void copySnippetOfCapText(benchmark::State &state)
{
    updateDefaultTextAttributes();
    const std::unique_ptr<QTextDocument> text = capText(int(state.range(0)));
    auto clipboard = std::make_shared<DeferringClipboard>();
    ServiceRegistry::install<Clipboard>(clipboard);
    auto model = std::make_shared<SubstitutionHelper>(*text, true, std::nullopt);
    SnippetMacroReplacementAndPreviewView view(model, true);
    for (auto _ : state) {
        view.copySnippet();
        state.PauseTiming();
        clipboard->finish();
        state.ResumeTiming();
    }
}
BENCHMARK(copySnippetOfCapText)
    ->Arg(oneParagraph)
    ->Arg(paragraphs)
    ->Arg(formatChanges)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
