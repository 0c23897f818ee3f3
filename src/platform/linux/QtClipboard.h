#pragma once

#include "platform/Clipboard.h"
#include "platform/ClipboardCopy.h"
#include "platform/ClipboardReaders.h"

#include <QMimeData>
#include <QPointer>

#include <memory>

// The desktop clipboard through QClipboard (GUI thread only). With a copy
// kept as the clipboard changes, `currentContents` answers from that copy
// and reads the clipboard itself only where the copy says so. With `readers`,
// the reads an insertion waits for are those of the program it names alone.
class QtClipboard : public Clipboard
{
public:
    explicit QtClipboard(std::shared_ptr<ClipboardCopy> copy = {}, std::shared_ptr<ClipboardReaders> readers = {});

    ClipboardContent contents() override;
    void currentContents(std::function<void(const ClipboardContent &)> done) override;
    void clear() override;
    void setContents(const ClipboardContent &content, ClipboardReads reads = {}) override;
    void setContentsFinishedLater(const ClipboardContent &ready,
                                  const QList<DeferredClipboardEntry> &deferred) override;
    void setSelectionContents(const ClipboardContent &content, ClipboardReads reads = {}) override;
    void whenContentsReplaced(std::function<void()> onReplaced) override;

private:
    std::shared_ptr<ClipboardCopy> m_copy;
    std::shared_ptr<ClipboardReaders> m_readers;
    // What setContents put on the clipboard; Qt deletes it once it is replaced.
    QPointer<QMimeData> m_lastContents;
};
