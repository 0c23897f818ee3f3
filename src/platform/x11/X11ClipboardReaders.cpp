#include "platform/x11/X11ClipboardReaders.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstdlib>

X11ClipboardReaders::X11ClipboardReaders()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    m_connection = x11->connection();
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    m_clientMask = ~setup->resource_id_mask;
    m_ownClient = setup->resource_id_base & m_clientMask;
    const xcb_query_extension_reply_t *resources = xcb_get_extension_data(m_connection, &xcb_res_id);
    m_serverTellsProcesses = resources && resources->present;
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
    if (reader == (quint32(window) & m_clientMask))
        return true;
    const quint32 readerProcess = processOf(reader);
    return readerProcess != 0 && readerProcess == processOf(quint32(window));
}

quint32 X11ClipboardReaders::processOf(quint32 resource) const
{
    if (!m_serverTellsProcesses)
        return 0;
    // The server finds the client by the id's client bits alone, and answers
    // the process id it was asked for alone, where it knows it.
    const xcb_res_client_id_spec_t client{resource, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    xcb_res_query_client_ids_reply_t *reply
        = xcb_res_query_client_ids_reply(m_connection, xcb_res_query_client_ids(m_connection, 1, &client), nullptr);
    if (!reply)
        return 0;
    quint32 process = 0;
    for (xcb_res_client_id_value_iterator_t id = xcb_res_query_client_ids_ids_iterator(reply); id.rem;
         xcb_res_client_id_value_next(&id)) {
        if (id.data->length == sizeof(quint32))
            process = *xcb_res_client_id_value_value(id.data);
    }
    std::free(reply);
    return process;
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
