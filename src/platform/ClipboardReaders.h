#pragma once

#include <QtGlobal>

// Which program reads what this program put on the clipboard, where the
// display server tells it. Used on the GUI thread.
class ClipboardReaders
{
public:
    virtual ~ClipboardReaders() = default;

    // Whether the read being answered now comes from the program that owns
    // `window` (the display server's window id). A read with no request from
    // another program behind it is this program's own.
    virtual bool readByOwnerOf(quint64 window) const = 0;
};
