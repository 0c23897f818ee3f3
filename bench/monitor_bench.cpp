// The keyboard monitor's work per key, with 20,000 snippets and within-word
// expansion on (up to 30 lookups for one key). The store here answers from a
// hash of folded abbreviations, as the real store does, so the figures are
// the monitor's own cost plus one hash lookup per tried text.
#include "platform/ServiceRegistry.h"
#include "platform/fake/FakeEventTap.h"
#include "platform/fake/FakeFrontmostApplication.h"
#include "platform/fake/FakeKeyboardLayout.h"
#include "store/SettingsController.h"
#include "typing/AbbreviationsMonitor.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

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

void setUp(AbbreviationTriggerType trigger)
{
    static bool installed = false;
    if (!installed) {
        ServiceRegistry::install<EventTap>(std::make_shared<FakeEventTap>());
        ServiceRegistry::install<KeyboardLayout>(std::make_shared<FakeKeyboardLayout>());
        ServiceRegistry::install<MonitorSnippetStore>(std::make_shared<HashedSnippetStore>(20000));
        ServiceRegistry::install<MonitorInserter>(std::make_shared<NullInserter>());
        auto frontmost = std::make_shared<FakeFrontmostApplication>();
        frontmost->active = editor();
        ServiceRegistry::install<FrontmostApplication>(frontmost);
        installed = true;
    }
    SettingsController &settings = SettingsController::shared();
    settings.setAbbreviationsEnabled(true);
    settings.setExpandAbbreviationWithinWord(true);
    settings.setBeginNewSentencesWithUppercase(true);
    settings.setCorrectDoubleUppercaseLettersEnabled(true);
    settings.setAbbreviationsTriggerType(trigger);
    AbbreviationsMonitor::shared().updateMonitoring();
}

// A letter in delimiter mode: no lookup, the buffer grows.
void letterKey(benchmark::State &state)
{
    setUp(AbbreviationTriggerType::delimiterKey);
    AbbreviationsMonitor &monitor = AbbreviationsMonitor::shared();
    const KeyEvent letter = FakeKeys::character(QLatin1Char('q'));
    const KeyEvent space = FakeKeys::special(FakeKeys::kSpace);
    int typed = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(monitor.handleKeyEvent(letter));
        if (++typed == 20) {
            state.PauseTiming();
            monitor.handleKeyEvent(space);
            typed = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(letterKey);

// A delimiter after a 40-character word that matches nothing: the whole word
// and its 29 suffixes are looked up.
void delimiterAfterLongWord(benchmark::State &state)
{
    setUp(AbbreviationTriggerType::delimiterKey);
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
BENCHMARK(delimiterAfterLongWord);

// Last-symbol mode: every letter of a long word looks its suffixes up.
void lastSymbolLetterInLongWord(benchmark::State &state)
{
    setUp(AbbreviationTriggerType::lastSymbol);
    AbbreviationsMonitor &monitor = AbbreviationsMonitor::shared();
    const KeyEvent letter = FakeKeys::character(QLatin1Char('q'));
    const KeyEvent space = FakeKeys::special(FakeKeys::kSpace);
    int typed = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(monitor.handleKeyEvent(letter));
        if (++typed == 40) {
            state.PauseTiming();
            monitor.handleKeyEvent(space);
            typed = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(lastSymbolLetterInLongWord);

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
