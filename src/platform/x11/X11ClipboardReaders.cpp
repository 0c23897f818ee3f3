#include "platform/x11/X11ClipboardReaders.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

X11ClipboardReaders::X11ClipboardReaders()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    const xcb_setup_t *setup = xcb_get_setup(x11->connection());
    m_clientMask = ~setup->resource_id_mask;
    m_ownClient = setup->resource_id_base & m_clientMask;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11ClipboardReaders::~X11ClipboardReaders()
{
    if (m_clientMask != 0 && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11ClipboardReaders::readByOwnerOf(quint64 window) const
{
    // Not on X11: nothing tells the readers apart, and every read counts.
    if (m_clientMask == 0)
        return true;
    const quint32 reader = m_requestor != 0 ? m_requestor & m_clientMask : m_ownClient;
    return reader == (quint32(window) & m_clientMask);
}

bool X11ClipboardReaders::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const bool request = (event->response_type & 0x7f) == XCB_SELECTION_REQUEST;
    m_requestor = request ? reinterpret_cast<const xcb_selection_request_event_t *>(event)->requestor : 0;
    if (request) {
        // A read of our own that a posted event makes before the next X event comes.
        QMetaObject::invokeMethod(
            this, [this] { m_requestor = 0; }, Qt::QueuedConnection);
    }
    return false;
}
