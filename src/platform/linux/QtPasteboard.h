#pragma once

#include "platform/Pasteboard.h"

#include <QMimeData>
#include <QPointer>

// The desktop clipboard through QClipboard (GUI thread only).
class QtPasteboard : public Pasteboard
{
public:
    PasteboardContent contents() override;
    void clear() override;
    void setContents(const PasteboardContent &content, std::function<void()> onFetched = {}) override;
    void setSelectionContents(const PasteboardContent &content, std::function<void()> onFetched = {}) override;
    void whenContentsReplaced(std::function<void()> onReplaced) override;

    // X11 targets that describe the selection rather than hold content, and
    // types Qt derives itself; never saved.
    static bool isMetaType(const QString &type);

private:
    // What setContents put on the clipboard; Qt deletes it once it is replaced.
    QPointer<QMimeData> m_lastContents;
};
