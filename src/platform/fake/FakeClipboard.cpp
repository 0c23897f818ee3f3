/*
 * Keeps the clipboard in memory. Each write records an operation, fires the one-shot replacement
 * callback and keeps its read callbacks, which `fetch` runs in the order a target's read would.
 * `currentContents` can be held back until `answerCurrentContents` is called.
 */
#include "platform/fake/FakeClipboard.h"

#include <utility>

ClipboardContent FakeClipboard::contents()
{
    ++contentsReads;
    return current;
}

void FakeClipboard::currentContents(std::function<void(const ClipboardContent &)> done)
{
    if (holdsCurrentContents)
        m_waitingForContents.push_back(std::move(done));
    else
        done(contents());
}

void FakeClipboard::answerCurrentContents()
{
    // The queue is emptied before the loop, so a callback that asks again waits for the next
    // answer.
    for (const auto &done : std::exchange(m_waitingForContents, {}))
        done(contents());
}

void FakeClipboard::clear()
{
    replaced();
    current.clear();
    m_reads = {};
    operations.append(QStringLiteral("clear"));
}

void FakeClipboard::setContents(const ClipboardContent &content, ClipboardReads reads)
{
    replaced();
    current = content;
    m_reads = std::move(reads);
    operations.append(QStringLiteral("set:") + plainText());
}

ClipboardContent FakeClipboard::fetch()
{
    if (m_reads.beforeAnswer)
        m_reads.beforeAnswer();
    if (whileAnswering)
        whileAnswering();
    if (m_reads.onFetched)
        m_reads.onFetched();
    return current;
}

ClipboardContent FakeClipboard::fetchAsAnotherProgram()
{
    // A zero `readerWindow` means any program's reads count, so this read runs the callbacks.
    // Otherwise the content comes back without them.
    return m_reads.readerWindow == 0 ? fetch() : current;
}

QString FakeClipboard::plainText() const
{
    for (const ClipboardEntry &entry : current) {
        // The first UTF-8 or plain text entry wins; both are decoded as UTF-8, and no text gives
        // an empty string.
        if (entry.type == QLatin1String(ClipboardType::plainTextUtf8)
            || entry.type == QLatin1String(ClipboardType::plainText))
            return QString::fromUtf8(entry.data);
    }
    return {};
}

bool FakeClipboard::hasType(const char *type) const
{
    for (const ClipboardEntry &entry : current) {
        if (entry.type == QLatin1String(type))
            return true;
    }
    return false;
}

void FakeClipboard::setSelectionContents(const ClipboardContent &content, ClipboardReads)
{
    selection = content;
}

void FakeClipboard::whenContentsReplaced(std::function<void()> onReplaced)
{
    m_onReplaced = std::move(onReplaced);
}

void FakeClipboard::replaced()
{
    // Clearing the callback before calling it makes it fire once, and lets it register a new one.
    if (const std::function<void()> onReplaced = std::exchange(m_onReplaced, nullptr))
        onReplaced();
}
