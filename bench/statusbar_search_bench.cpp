// The tray menu's search over 10,000 snippets: one keystroke's search with
// its grouping, as the menu runs it after each edit of the search field.
#include "shell/statusbar/SnippetMenuSearch.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

QList<MenuSnippet> makeSnippets(int count)
{
    QList<MenuSnippet> snippets;
    snippets.reserve(count);
    for (int i = 0; i < count; ++i) {
        MenuSnippet snippet;
        snippet.objectID = QStringLiteral("id-%1").arg(i);
        snippet.title = QStringLiteral("Snippet number %1 about topic %2").arg(i).arg(i % 97);
        snippet.abbreviation = QStringLiteral(";s%1").arg(i);
        snippet.plainText = QStringLiteral("Dear customer, thank you for message %1. We will answer within %2 days. "
                                           "Kind regards, the support team of department %3.")
                                .arg(i)
                                .arg(i % 7)
                                .arg(i % 13);
        snippet.contentString = snippet.plainText;
        if (i % 5 != 0) {
            snippet.categoryID = QStringLiteral("folder-%1").arg(i % 40);
            snippet.categoryTitle = QStringLiteral("Folder %1").arg(i % 40);
        }
        snippets.append(snippet);
    }
    return snippets;
}

void searchKeystroke(benchmark::State &state, const char *typed)
{
    const QList<MenuSnippet> snippets = makeSnippets(10'000);
    const SnippetMenuQuery query{QString::fromUtf8(typed), std::nullopt, 7};
    for (auto _ : state) {
        auto groups = searchSnippetMenu(snippets, query);
        benchmark::DoNotOptimize(groups);
    }
}

} // namespace

// A term every snippet holds (the most work: all match, 25 kept) and one
// that no snippet holds (every field of every snippet read to its end).
BENCHMARK_CAPTURE(searchKeystroke, matchesAll, "regards")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchKeystroke, matchesNone, "zebra")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchKeystroke, oneLetter, "s")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
