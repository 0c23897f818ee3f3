/*
 * Counts labelled macros in slices, each scheduled by a zero timer. count queues a callback. start
 * moves the queue into the batch being counted and makes a fresh tally. countSome reads parts
 * until the turn's deadline, reschedules itself while the store has more, and then answers the
 * batch.
 */
#include "macros/LabeledMacroCounter.h"

#include "macros/MacroInterpreter.h"
#include "macros/MacroSnippetStore.h"
#include "platform/ServiceRegistry.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <memory>
#include <utility>

LabeledMacroCounter::LabeledMacroCounter(QList<MacroType> kinds, QObject *parent)
    : QObject(parent)
    , m_kinds(std::move(kinds))
{
}

void LabeledMacroCounter::count(std::function<void(int)> counted)
{
    m_waiting.push_back(std::move(counted));
    if (!m_tally)
        start();
}

void LabeledMacroCounter::start()
{
    m_counting = std::exchange(m_waiting, {});
    m_tally.emplace(MacroInterpreter::shared(), m_kinds);
    m_place = 0;
    QTimer::singleShot(0, this, &LabeledMacroCounter::countSome);
}

void LabeledMacroCounter::countSome()
{
    MacroSnippetStore *store = ServiceRegistry::get<MacroSnippetStore>();
    const QDeadlineTimer turnEnds(turnMilliseconds);
    // With no store nothing is read, and the fresh tally answers 0 at once.
    bool more = store != nullptr;
    while (more && !turnEnds.hasExpired()) {
        QList<std::shared_ptr<MacroSnippet>> snippets;
        more = store->nextNonPublicUntrashedSnippets(m_place, snippetsPerPart, snippets);
        for (const std::shared_ptr<MacroSnippet> &snippet : snippets)
            m_tally->add(*snippet);
    }
    if (more) {
        QTimer::singleShot(0, this, &LabeledMacroCounter::countSome);
        return;
    }
    const int count = m_tally->count();
    m_tally.reset();
    const std::vector<std::function<void(int)>> counted = std::exchange(m_counting, {});
    // The next count starts before the callbacks run, so a count asked for from inside a callback
    // waits for a later pass.
    if (!m_waiting.empty())
        start();
    for (const std::function<void(int)> &tell : counted)
        tell(count);
}
