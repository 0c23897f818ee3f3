// The keyboard monitor's work per key, with 10,000 and 20,000 snippets and within-word
// expansion on (up to 30 lookups for one key). The store here answers from a
// hash of folded abbreviations, as the real store does, so the figures are
// the monitor's own cost plus one hash lookup per tried text.
#include "platform/ServiceRegistry.h"
#include "platform/fake/FakeEventTap.h"
#include "platform/fake/FakeFrontmostApplication.h"
#include "platform/fake/FakeKeyboardLayout.h"
#include "store/SettingsController.h"
#include "typing/AbbreviationsMonitor.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

class HashedSnippetStore : public MonitorSnippetStore
{
public:
    explicit HashedSnippetStore(int count)
    {
        for (int i = 0; i < count; ++i) {
            MonitorSnippet snippet;
            snippet.identifier = QString::number(i);
            snippet.caseSensitivity = CaseSensitivityType::IgnoreCase;
            m_snippets.insert(QStringLiteral("abbr%1x").arg(i).toCaseFolded(), snippet);
        }
    }
    std::optional<MonitorSnippet> snippetForAbbreviation(const QString &typedText) override
    {
        const auto found = m_snippets.constFind(typedText.toCaseFolded());
        if (found == m_snippets.cend())
            return std::nullopt;
        return found.value();
    }
    bool isExcluded(const QString &) override { return false; }

private:
    QHash<QString, MonitorSnippet> m_snippets;
};

class NullInserter : public MonitorInserter
{
public:
    bool holdBackIfPerformingAPaste(const KeyEvent &) override { return false; }
    void userClicked() override {}
    void appendMissedEvent(const KeyEvent &) override {}
    void paste(const MonitorSnippet &, const QString &, bool, int) override {}
    void replaceTypedText(const QString &, const QString &) override {}
};

RunningApplication editor()
{
    RunningApplication application;
    application.bundleIdentifier = QStringLiteral("org.example.Editor");
    application.processId = 42;
    return application;
}

void setUp(AbbreviationTriggerType trigger, int snippetCount)
{
    static bool installed = false;
    if (!installed) {
        ServiceRegistry::install<EventTap>(std::make_shared<FakeEventTap>());
        ServiceRegistry::install<KeyboardLayout>(std::make_shared<FakeKeyboardLayout>());
        ServiceRegistry::install<MonitorInserter>(std::make_shared<NullInserter>());
        auto frontmost = std::make_shared<FakeFrontmostApplication>();
        frontmost->active = editor();
        ServiceRegistry::install<FrontmostApplication>(frontmost);
        installed = true;
    }
    static int storedCount = 0;
    if (storedCount != snippetCount) {
        ServiceRegistry::install<MonitorSnippetStore>(std::make_shared<HashedSnippetStore>(snippetCount));
        storedCount = snippetCount;
    }
    SettingsController &settings = SettingsController::shared();
    settings.setAbbreviationsEnabled(true);
    settings.setExpandAbbreviationWithinWord(true);
    settings.setBeginNewSentencesWithUppercase(true);
    settings.setCorrectDoubleUppercaseLettersEnabled(true);
    settings.setAbbreviationsTriggerType(trigger);
    AbbreviationsMonitor::shared().updateMonitoring();
}

// Letters typed in words of `wordLength` characters, a Space after each word
// (outside the timing). In delimiter mode a letter looks nothing up; in
// last-symbol mode every letter looks the word and its suffixes up.
void typeLetters(benchmark::State &state, AbbreviationTriggerType trigger, int wordLength)
{
    setUp(trigger, static_cast<int>(state.range(0)));
    AbbreviationsMonitor &monitor = AbbreviationsMonitor::shared();
    const KeyEvent letter = FakeKeys::character(QLatin1Char('q'));
    const KeyEvent space = FakeKeys::special(FakeKeys::kSpace);
    int typed = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(monitor.handleKeyEvent(letter));
        if (++typed == wordLength) {
            state.PauseTiming();
            monitor.handleKeyEvent(space);
            typed = 0;
            state.ResumeTiming();
        }
    }
}

void letterKey(benchmark::State &state)
{
    typeLetters(state, AbbreviationTriggerType::delimiterKey, 20);
}
BENCHMARK(letterKey)->Arg(10000)->Arg(20000);

// A delimiter after a 40-character word that matches nothing: the whole word
// and its 29 suffixes are looked up.
void delimiterAfterLongWord(benchmark::State &state)
{
    setUp(AbbreviationTriggerType::delimiterKey, static_cast<int>(state.range(0)));
    AbbreviationsMonitor &monitor = AbbreviationsMonitor::shared();
    const QList<KeyEvent> word = FakeKeys::text(QString(40, QLatin1Char('q')));
    const KeyEvent space = FakeKeys::special(FakeKeys::kSpace);
    for (auto _ : state) {
        state.PauseTiming();
        for (const KeyEvent &key : word)
            monitor.handleKeyEvent(key);
        state.ResumeTiming();
        benchmark::DoNotOptimize(monitor.handleKeyEvent(space));
    }
}
BENCHMARK(delimiterAfterLongWord)->Arg(10000)->Arg(20000);

// Last-symbol mode: every letter of a long word looks its suffixes up.
void lastSymbolLetterInLongWord(benchmark::State &state)
{
    typeLetters(state, AbbreviationTriggerType::lastSymbol, 40);
}
BENCHMARK(lastSymbolLetterInLongWord)->Arg(10000)->Arg(20000);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
