// The expansion pass in text mode on a typical snippet, finding macros in
// texts of growing size (the finder must stay linear), and nested snippets:
// thousands of references, fan-outs over three levels and a snippet that
// refers to itself (each pass must stay linear in the text it makes).

#include "../tests/macros/FakeMacroSnippetStore.h"
#include "macros/DateFormatting.h"
#include "macros/MacroInterpreter.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

// About 2,000 characters holding 20 macros of the kinds a real snippet mixes.
QString typicalSnippet()
{
    const QStringList macros{
        QStringLiteral("%date:dateLength=short:timeLength=none:math=0:mathType=days:showPicker=0:date%"),
        QStringLiteral("%textfield:name=Customer:default=:textfield%"),
        QStringLiteral("%options:name=Size:default=0:name0=S:name1=M:options%"),
        QStringLiteral("%specialKey:value=tab:specialKey%"),
        QStringLiteral("%clipboard%"),
        QStringLiteral("%specialKey:code=9:modFlags=1048576:specialKey%"),
        QStringLiteral("%snippet:abbreviation=sig:snippet%"),
        QStringLiteral("%selection%"),
        QStringLiteral("%date:dateFormat=%dd.%MM.%YY:dateLength=custom:timeLength=none:math=1:mathType=days:date%"),
        QStringLiteral("%specialKey:value=return:specialKey%"),
    };
    const QString filler = QStringLiteral("Thank you for your message, we will get back to you soon. ");
    QString text;
    // The loop stops only once the text holds at least 2,000 characters and at least 20 fillers
    // have gone in. A macro follows each of the first 20 fillers, so with `i % macros.size()` each
    // of the ten macros appears twice. After that, only filler is appended until the size is
    // reached.
    for (int i = 0; text.size() < 2000 || i < 20; ++i) {
        text += filler;
        if (i < 20)
            text += macros[i % macros.size()];
    }
    return text;
}

QString textOfSize(qsizetype size)
{
    // Besides the complete `%cursor%` and `%textfield…%` macros, each unit carries a lone percent
    // sign in "50%" and a "%date " with no closing sign. The finder therefore keeps meeting
    // openings that form no macro. Truncation then cuts the repeated units to exactly `size`
    // characters.
    const QString unit = QStringLiteral("Lorem ipsum 50% dolor %cursor% sit %textfield:name=a:textfield% amet %date ");
    QString text;
    while (text.size() < size)
        text += unit;
    text.truncate(size);
    return text;
}

// Handed to processMacros as the set to skip, so this stage leaves date macros and any kind not
// listed for the pass.
const QSet<MacroType> kAllButDate{MacroType::textField, MacroType::options, MacroType::snippet, MacroType::clipboard,
                                  MacroType::selection, MacroType::cursor,  MacroType::key};
const QSet<MacroType> kActionsStage{MacroType::textField, MacroType::options, MacroType::snippet, MacroType::date,
                                    MacroType::cursor};

void textModeStage(benchmark::State &state, const QSet<MacroType> &skip)
{
    const QString text = typicalSnippet();
    QTextDocument source;
    source.setPlainText(text);
    // Each iteration builds a fresh document with timing paused. Every pass then starts from the
    // unexpanded text, and only processMacros is counted.
    for (auto _ : state) {
        state.PauseTiming();
        QTextDocument document;
        document.setPlainText(text);
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            MacroInterpreter::shared().processMacros(document, std::nullopt, false, skip, false, false));
    }
    // Records the input length so results can be read per character.
    state.counters["characters"] = static_cast<double>(text.size());
}

void BM_ExpansionPassFirstStage(benchmark::State &state)
{
    textModeStage(state, kAllButDate);
}
BENCHMARK(BM_ExpansionPassFirstStage)->Unit(benchmark::kMicrosecond);

void BM_ExpansionPassActionsStage(benchmark::State &state)
{
    textModeStage(state, kActionsStage);
}
BENCHMARK(BM_ExpansionPassActionsStage)->Unit(benchmark::kMicrosecond);

void BM_ExpansionPassAllKinds(benchmark::State &state)
{
    textModeStage(state, {});
}
BENCHMARK(BM_ExpansionPassAllKinds)->Unit(benchmark::kMicrosecond);

void BM_FindMacroRanges(benchmark::State &state)
{
    const QString text = textOfSize(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(MacroInterpreter::shared().findMacroRanges(text));
    // QString stores UTF-16, two bytes per character, so a 1 << 20 character text counts as 2 MiB
    // per iteration.
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
    // Together with `Complexity()` on the registration, this lets the library fit how time grows
    // across the 1 Ki, 100 Ki and 1 Mi character sizes.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FindMacroRanges)->Arg(1 << 10)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_FindMacroRangesUnterminated(benchmark::State &state)
{
    // Five characters per copy, so 1 << 10 gives 1024 / 5 = 204 copies, or 1,020 characters. Every
    // percent sign opens a macro that nothing closes.
    const QString text = QStringLiteral("%date").repeated(state.range(0) / 5);
    for (auto _ : state)
        benchmark::DoNotOptimize(MacroInterpreter::shared().findMacroRanges(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FindMacroRangesUnterminated)
    ->Arg(1 << 10)
    ->Arg(100 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

QString snippetReferences(const QString &abbreviation, qsizetype count)
{
    // The trailing space keeps references apart. For example, "sig" with count 3 gives three
    // identical references, each followed by a space.
    return QStringLiteral("%snippet:abbreviation=%1:snippet% ").arg(abbreviation).repeated(count);
}

void expandNested(benchmark::State &state, const QString &text)
{
    qsizetype finishedLength = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTextDocument document;
        document.setPlainText(text);
        state.ResumeTiming();
        // The document is expanded in place, so its length afterwards is the size of the text the
        // pass made.
        MacroInterpreter::shared().expandNestedSnippets(document, {}, 2, false);
        finishedLength = document.characterCount();
    }
    // Only the last iteration's length is kept; every iteration expands the same text.
    state.counters["characters made"] = static_cast<double>(finishedLength);
}

// One snippet holding N references to a signature.
void BM_NestedSnippetReferences(benchmark::State &state)
{
    const auto store = FakeMacroSnippetStore::install();
    store->add(QStringLiteral("sig"), QStringLiteral("Kind regards, Ola"));
    expandNested(state, snippetReferences(QStringLiteral("sig"), state.range(0)));
    // The store is removed before the next benchmark installs its own.
    ServiceRegistry::uninstall<MacroSnippetStore>();
}
BENCHMARK(BM_NestedSnippetReferences)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Each level refers N times to the next: N^3 copies of the last one.
void BM_NestedSnippetFanOut(benchmark::State &state)
{
    const auto store = FakeMacroSnippetStore::install();
    store->add(QStringLiteral("l1"), snippetReferences(QStringLiteral("l2"), state.range(0)));
    store->add(QStringLiteral("l2"), snippetReferences(QStringLiteral("l3"), state.range(0)));
    store->add(QStringLiteral("l3"), QStringLiteral("leaf"));
    // The top text refers N times to l1. With N = 20 that expands to 20 × 20 × 20 = 8,000 copies
    // of "leaf".
    expandNested(state, snippetReferences(QStringLiteral("l1"), state.range(0)));
    ServiceRegistry::uninstall<MacroSnippetStore>();
}
BENCHMARK(BM_NestedSnippetFanOut)->Arg(10)->Arg(15)->Arg(20)->Unit(benchmark::kMillisecond);

// A snippet that refers to itself 100 times: inserted once more inside itself,
// then 10,000 references cut as a loop.
void BM_NestedSnippetSelfReference(benchmark::State &state)
{
    const auto store = FakeMacroSnippetStore::install();
    const QString text = snippetReferences(QStringLiteral("me"), 100);
    // The snippet's stored text is the same as the text being expanded, so every reference points
    // back at itself.
    store->add(QStringLiteral("me"), text);
    expandNested(state, text);
    ServiceRegistry::uninstall<MacroSnippetStore>();
}
BENCHMARK(BM_NestedSnippetSelfReference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the GUI application start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // The locale and time zone are fixed, so date macros format the same way on any machine.
    DateFormatting::setEnvironmentForTesting("en_US", "UTC");
    // The application is constructed first, so Qt takes its own options from argv before the
    // benchmark library parses the rest.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
