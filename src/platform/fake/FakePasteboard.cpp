/*
 * Keeps the clipboard in `current` and logs each clear and set in `operations`. Each clear or set
 * first fires the one-shot replaced callback. It then installs or drops the fetch callback that
 * `fetch` runs when a test plays a target reading the content. `currentContents` answers at once,
 * or, while `holdsCurrentContents` is set, waits for `answerCurrentContents`.
 */
#include "platform/fake/FakePasteboard.h"

#include <utility>

PasteboardContent FakePasteboard::contents()
{
    // Counts every read, including those that answer waiting callers.
    ++contentsReads;
    return current;
}

void FakePasteboard::currentContents(std::function<void(const PasteboardContent &)> done)
{
    if (holdsCurrentContents)
        m_waitingForContents.push_back(std::move(done));
    else
        done(contents());
}

void FakePasteboard::answerCurrentContents()
{
    // The waiting list is taken out before answering, so a callback that asks again is queued for
    // a later answer rather than joining this loop.
    for (const auto &done : std::exchange(m_waitingForContents, {}))
        done(contents());
}

void FakePasteboard::clear()
{
    // The replaced callback runs while `current` still holds the old content.
    replaced();
    current.clear();
    // Clearing drops the fetch callback, so a later `fetch` runs nothing.
    m_onFetched = nullptr;
    operations.append(QStringLiteral("clear"));
}

void FakePasteboard::setContents(const PasteboardContent &content, std::function<void()> onFetched)
{
    replaced();
    current = content;
    m_onFetched = std::move(onFetched);
    // Logged with the plain text of the new content, which is empty when it has none.
    operations.append(QStringLiteral("set:") + plainText());
}

PasteboardContent FakePasteboard::fetch()
{
    if (m_onFetched)
        m_onFetched();
    return current;
}

QString FakePasteboard::plainText() const
{
    // The first plain-text entry in list order wins, whichever of the two types it has.
    for (const PasteboardEntry &entry : current) {
        if (entry.type == QLatin1String(PasteboardType::plainTextUtf8)
            || entry.type == QLatin1String(PasteboardType::plainText))
            return QString::fromUtf8(entry.data);
    }
    return {};
}

bool FakePasteboard::hasType(const char *type) const
{
    for (const PasteboardEntry &entry : current) {
        if (entry.type == QLatin1String(type))
            return true;
    }
    return false;
}

void FakePasteboard::setSelectionContents(const PasteboardContent &content, std::function<void()>)
{
    // The selection ignores its fetch callback and never fires the replaced callback.
    selection = content;
}

void FakePasteboard::whenContentsReplaced(std::function<void()> onReplaced)
{
    m_onReplaced = std::move(onReplaced);
}

void FakePasteboard::replaced()
{
    // The callback is taken out before it runs, so each registration fires at most once.
    if (const std::function<void()> onReplaced = std::exchange(m_onReplaced, nullptr))
        onReplaced();
}
