#pragma once

#include "platform/Pasteboard.h"

// The desktop clipboard through QClipboard (GUI thread only).
class QtPasteboard : public Pasteboard
{
public:
    PasteboardContent contents() override;
    void clear() override;
    void setContents(const PasteboardContent &content, std::function<void()> onFetched = {}) override;
    void setSelectionContents(const PasteboardContent &content, std::function<void()> onFetched = {}) override;

    // X11 targets that describe the selection rather than hold content, and
    // types Qt derives itself; never saved.
    static bool isMetaType(const QString &type);
};
