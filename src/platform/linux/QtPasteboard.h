#pragma once

#include "platform/ClipboardCopy.h"
#include "platform/Pasteboard.h"

#include <QMimeData>
#include <QPointer>

#include <memory>

// The desktop clipboard through QClipboard (GUI thread only). With a copy
// kept as the clipboard changes, `currentContents` answers from that copy
// and reads the clipboard itself only where the copy says so.
class QtPasteboard : public Pasteboard
{
public:
    explicit QtPasteboard(std::shared_ptr<ClipboardCopy> copy = {});

    PasteboardContent contents() override;
    void currentContents(std::function<void(const PasteboardContent &)> done) override;
    void clear() override;
    void setContents(const PasteboardContent &content, std::function<void()> onFetched = {}) override;
    void setSelectionContents(const PasteboardContent &content, std::function<void()> onFetched = {}) override;
    void whenContentsReplaced(std::function<void()> onReplaced) override;

private:
    std::shared_ptr<ClipboardCopy> m_copy;
    // What setContents put on the clipboard; Qt deletes it once it is replaced.
    QPointer<QMimeData> m_lastContents;
};
