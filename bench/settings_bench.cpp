// Settings are read on the typing path (trigger type, delays, sound), so a
// read must stay cheap even though every read checks the file for changes
// made by another process.
#include "store/LegacySettingsController.h"
#include "store/SettingsController.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

static void settingsRead(benchmark::State &state)
{
    SettingsController &settings = SettingsController::shared();
    settings.setPasteBetweenSnippetPartsDelay(0.1);
    for (auto _ : state)
        benchmark::DoNotOptimize(settings.pasteBetweenSnippetPartsDelay());
}
BENCHMARK(settingsRead);

static void delimiterCharacters(benchmark::State &state)
{
    LegacySettingsController &legacy = LegacySettingsController::shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(legacy.activeAbbreviationKeyStrings().contains(QStringLiteral(" ")));
}
BENCHMARK(delimiterCharacters);

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
