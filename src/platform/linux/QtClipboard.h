#pragma once

#include "platform/ClipboardCopy.h"
#include "platform/Clipboard.h"

#include <QMimeData>
#include <QPointer>

#include <memory>

// The desktop clipboard through QClipboard (GUI thread only). With a copy
// kept as the clipboard changes, `currentContents` answers from that copy
// and reads the clipboard itself only where the copy says so.
class QtClipboard : public Clipboard
{
public:
    explicit QtClipboard(std::shared_ptr<ClipboardCopy> copy = {});

    ClipboardContent contents() override;
    void currentContents(std::function<void(const ClipboardContent &)> done) override;
    void clear() override;
    void setContents(const ClipboardContent &content, std::function<void()> onFetched = {},
                     std::function<void()> beforeAnswer = {}) override;
    void setContentsFinishedLater(const ClipboardContent &ready,
                                  const QList<DeferredClipboardEntry> &deferred) override;
    void setSelectionContents(const ClipboardContent &content, std::function<void()> onFetched = {},
                              std::function<void()> beforeAnswer = {}) override;
    void whenContentsReplaced(std::function<void()> onReplaced) override;

private:
    std::shared_ptr<ClipboardCopy> m_copy;
    // What setContents put on the clipboard; Qt deletes it once it is replaced.
    QPointer<QMimeData> m_lastContents;
};
