// A minute of steady, fast prose typed into a target window while the
// application watches every key over a store of 20,000 snippets, with an
// abbreviation every few words: the target must end up with exactly the
// typed text, each abbreviation replaced. Keys come from the typing tool,
// which keeps a person's rhythm at these speeds.
#include "ApplicationTest.h"
#include "support/TextDifference.h"
#include "support/TypistProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <iostream>

namespace {

const QList<std::pair<QString, QString>> kSnippets = {
    {QStringLiteral("thx"), QStringLiteral("Thank you")},
    {QStringLiteral("adr"), QStringLiteral("Storgata 1, Oslo")},
    {QStringLiteral("zq"), QStringLiteral("Kind regards")},
};

// Abbreviations nobody types, so that every lookup runs over a full store.
constexpr int kUntypedSnippets = 20000;

struct Prose {
    QString typed;
    QString expected;
    int abbreviations = 0;
};

// Sentences of 6 to 14 words with a capital, now and then a comma, and a
// full stop; about one word in ten an abbreviation, never first or last in
// its sentence, so that a blank always ends it.
Prose proseOf(int characters, QRandomGenerator &random)
{
    static const QStringList words = {
        QStringLiteral("the"),      QStringLiteral("quick"), QStringLiteral("letter"), QStringLiteral("was"),
        QStringLiteral("sent"),     QStringLiteral("to"),    QStringLiteral("every"),  QStringLiteral("office"),
        QStringLiteral("before"),   QStringLiteral("noon"),  QStringLiteral("and"),    QStringLiteral("nobody"),
        QStringLiteral("answered"), QStringLiteral("it"),    QStringLiteral("until"),  QStringLiteral("morning"),
        QStringLiteral("when"),     QStringLiteral("all"),   QStringLiteral("of"),     QStringLiteral("us"),
        QStringLiteral("agreed"),   QStringLiteral("a"),     QStringLiteral("small"),  QStringLiteral("change"),
        QStringLiteral("would"),    QStringLiteral("help"),  QStringLiteral("keep"),   QStringLiteral("good"),
        QStringLiteral("books"),    QStringLiteral("in"),    QStringLiteral("order"),  QStringLiteral("our"),
    };
    Prose prose;
    const auto append = [&prose](const QString &typed, const QString &expected) {
        prose.typed += typed;
        prose.expected += expected;
    };
    while (prose.typed.size() < characters) {
        const int length = 6 + int(random.bounded(9));
        for (int i = 0; i < length; ++i) {
            const bool last = i + 1 == length;
            if (i > 0 && !last && random.bounded(10) == 0) {
                const auto &[abbreviation, text] = kSnippets.at(random.bounded(int(kSnippets.size())));
                append(abbreviation + QLatin1Char(' '), text + QLatin1Char(' '));
                ++prose.abbreviations;
                continue;
            }
            QString word = words.at(random.bounded(int(words.size())));
            if (i == 0)
                word[0] = word[0].toUpper();
            if (last)
                word += QLatin1Char('.');
            else if (random.bounded(8) == 0)
                word += QLatin1Char(',');
            append(word + QLatin1Char(' '), word + QLatin1Char(' '));
        }
    }
    return prose;
}

int expansionsIn(const QString &text)
{
    int count = 0;
    for (const auto &snippet : kSnippets)
        count += int(text.count(snippet.second));
    return count;
}

// The machine's load averages over 1, 5 and 15 minutes.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readLine()).section(QLatin1Char(' '), 0, 2);
}

QString around(const QString &text, qsizetype place)
{
    return text.mid(std::max<qsizetype>(0, place - 20), 60);
}

// Waits until the target holds `expected`, or until its text has stayed the
// same for `quietMs`; answers how long after the start its text last changed.
qint64 waitForTextOrQuiet(PasteTarget &target, const QString &expected, int quietMs, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QString last = target.fields[0];
    qint64 changedAtMs = 0;
    waitUntil(
        [&] {
            if (target.fields[0] != last) {
                last = target.fields[0];
                changedAtMs = clock.elapsed();
            }
            return last == expected || clock.elapsed() - changedAtMs >= quietMs;
        },
        timeoutMs);
    return changedAtMs;
}

struct Pace {
    const char *name;
    int keysPerSecond;
    // Without it the target must get exactly the typed keys: the measure of
    // what the display, the target and the typing tool manage on their own.
    bool withApplication = true;
};

void PrintTo(const Pace &pace, std::ostream *out)
{
    *out << pace.name;
}

class SustainedTypingTest : public ApplicationTest, public ::testing::WithParamInterface<Pace>
{};

TEST_P(SustainedTypingTest, aMinuteOfProseComesOutExact)
{
    const Pace &pace = GetParam();
    QRandomGenerator random(15);
    const Prose prose = proseOf(60 * pace.keysPerSecond, random);
    const QString expected = pace.withApplication ? prose.expected : prose.typed;
    if (pace.withApplication) {
        QList<std::pair<QString, QString>> snippets = kSnippets;
        for (int i = 0; i < kUntypedSnippets; ++i)
            snippets.append({QStringLiteral("xq%1").arg(i), QStringLiteral("Filler %1").arg(i)});
        ASSERT_NO_FATAL_FAILURE(storeSnippets(snippets));
        application.start();
        // A large store takes its time to load on a busy machine.
        ASSERT_TRUE(application.waitForLine(kMonitorRuns, 60000)) << application.log().toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(startTarget({QStringLiteral("--long-text")}));

    // Steady typing: gaps vary around the pace, each key held 30 to 90 ms.
    const double gapMs = 1000.0 / pace.keysPerSecond;
    const QList<TypedKey> keys = typedKeys(
        prose.typed, [&random, gapMs] { return gapMs * (0.5 + random.generateDouble()); },
        [&random] { return 30.0 + random.bounded(60.0); });
    const QString loadBefore = loadAverage();
    const TypingRun run = typeWithTypist(keys, 180000);
    const QString load = loadBefore + QStringLiteral(" before, ") + loadAverage() + QStringLiteral(" after");
    ASSERT_TRUE(run.typed) << run.report.toStdString();

    // Keys may still be on their way: the figures count what is lost, not what is late.
    const qsizetype heldAtEnd = target.fields[0].size();
    const qint64 lastChangeMs = waitForTextOrQuiet(target, expected, 5000, 120000);
    const QString &actual = target.fields[0];
    const bool exact = actual == expected;
    const TextDifference difference = textDifference(expected, actual);
    const std::string figures = QStringLiteral("%1 of %2 characters missing, %3 extra, %4 misplaced; %5 of %6 "
                                               "abbreviations expanded\n"
                                               "the target held %7 characters when the typing ended; its "
                                               "text last changed %8 ms later\ntyping tool: %9\nload: %10")
                                    .arg(difference.missing)
                                    .arg(expected.size())
                                    .arg(difference.extra)
                                    .arg(difference.misplaced)
                                    .arg(expansionsIn(actual))
                                    .arg(prose.abbreviations)
                                    .arg(heldAtEnd)
                                    .arg(lastChangeMs)
                                    .arg(run.report, load)
                                    .toStdString();
    std::cout << figures << '\n';
    EXPECT_TRUE(exact) << figures << "\nfirst difference at character " << difference.firstDifference
                       << ":\nexpected: \"" << around(expected, difference.firstDifference).toStdString()
                       << "\"\ntarget:   \"" << around(actual, difference.firstDifference).toStdString() << '"';
    if (exact) {
        // The user's clipboard comes back, and nothing lands after the text.
        expectUserClipboardBack();
        EXPECT_EQ(target.fields[0], expected);
    }
}

std::string paceName(const ::testing::TestParamInfo<Pace> &pace)
{
    return pace.param.name;
}

INSTANTIATE_TEST_SUITE_P(Paces, SustainedTypingTest,
                         ::testing::Values(Pace{"keys150PerSecond", 150}, Pace{"keys50PerSecond", 50},
                                           Pace{"keys150PerSecondWithoutTheApplication", 150, false}),
                         paceName);

} // namespace
