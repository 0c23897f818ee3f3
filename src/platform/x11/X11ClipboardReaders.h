#pragma once

#include "platform/ClipboardReaders.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

// Tells who reads our clipboard from the selection requests Qt answers: the
// requestor's window id carries its client's resource base, as every window
// of that connection does. A program that reads on another connection than
// its window's (one a thread, as Wine does) is told by its process, which the
// server's X-Resource extension knows for local clients. Watches Qt's own
// connection, on the GUI thread.
class X11ClipboardReaders : public QObject, public ClipboardReaders, private QAbstractNativeEventFilter
{
public:
    X11ClipboardReaders();
    ~X11ClipboardReaders() override;

    bool readByOwnerOf(quint64 window) const override;

private:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    // The process of the client that made `resource`; 0 where the server doesn't tell.
    quint32 processOf(quint32 resource) const;

    // The bits of a window id that name the client that made it, and our own client's.
    quint32 m_clientMask = 0;
    quint32 m_ownClient = 0;
    struct xcb_connection_t *m_connection = nullptr;
    bool m_serverTellsProcesses = false;
    // The requestor of the selection request Qt answers now: set as the
    // request passes the filter, just before Qt answers it, and cleared with
    // the next event, so that a read of our own finds none.
    quint32 m_requestor = 0;
};
