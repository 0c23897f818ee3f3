#pragma once

#include "platform/Clipboard.h"

#include <QStringList>

#include <vector>

// An in-memory clipboard that records what is done to it. `fetch()` plays a
// target program reading the content.
class FakeClipboard : public Clipboard
{
public:
    ClipboardContent contents() override;
    void currentContents(std::function<void(const ClipboardContent &)> done) override;
    void clear() override;
    void setContents(const ClipboardContent &content, ClipboardReads reads = {}) override;
    void setSelectionContents(const ClipboardContent &content, ClipboardReads reads = {}) override;
    void whenContentsReplaced(std::function<void()> onReplaced) override;

    // While set, `currentContents` answers only from `answerCurrentContents`,
    // as a copy of the clipboard that is still being read does.
    bool holdsCurrentContents = false;
    // Answers the waiting `currentContents` calls with the content as it is now.
    void answerCurrentContents();

    // Reads the current content as a target would (calls the fetch callback).
    ClipboardContent fetch();
    // Reads it as a program other than the one the reads were told of (a
    // clipboard history): told only where any program's reads count.
    ClipboardContent fetchAsAnotherProgram();
    // Runs while the answer to a read is on its way to the target.
    std::function<void()> whileAnswering;
    QString plainText() const;
    bool hasType(const char *type) const;

    // "clear", "set:<plain text>" per operation.
    QStringList operations;
    ClipboardContent current;
    int contentsReads = 0;
    // The primary selection.
    ClipboardContent selection;

private:
    void replaced();

    ClipboardReads m_reads;
    std::function<void()> m_onReplaced;
    std::vector<std::function<void(const ClipboardContent &)>> m_waitingForContents;
};
