#pragma once

#include <QByteArray>
#include <QList>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <atomic>
#include <chrono>
#include <thread>

// Another program's clipboard: it owns CLIPBOARD on a connection of its own
// and answers from a thread of its own with the raw targets it was given;
// data larger than a part goes in parts (INCR), as large pictures do. Each
// answer can come after a pause, as from a busy program.
class ForeignClipboardOwner
{
public:
    struct Target {
        QByteArray name;
        QByteArray data; // a null one is offered but refused when asked for
        QByteArray type = {}; // the property's type; the target's name when empty
    };
    // Only data longer than this goes as INCR. For 5 * 65536 + 123 bytes, sendNextPart writes five
    // full parts, then one of 123 bytes, then an empty one, which ends the transfer.
    static constexpr int kPartSize = 64 * 1024;

    explicit ForeignClipboardOwner(QList<Target> targets,
                                   std::chrono::milliseconds answerDelay = std::chrono::milliseconds(0))
        : m_display(XOpenDisplay(nullptr))
        , m_targets(std::move(targets))
        , m_answerDelay(answerDelay)
    {
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        m_clipboard = XInternAtom(m_display, "CLIPBOARD", False);
        m_targetsAtom = XInternAtom(m_display, "TARGETS", False);
        m_incr = XInternAtom(m_display, "INCR", False);
        XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
        // The sync makes sure the server has recorded the ownership before the constructor
        // returns, so a test that reads the clipboard right after sees this owner.
        XSync(m_display, False);
        // The thread starts last, so serve only ever sees the atoms and window already set.
        m_thread = std::thread([this] { serve(); });
    }
    ~ForeignClipboardOwner()
    {
        // serve checks this flag at least every 20 ms, so the join waits about that long plus any
        // answer still sleeping through its delay.
        m_stop = true;
        m_thread.join();
        // The display is closed only after the join, because until then the thread may still be
        // using it.
        XCloseDisplay(m_display);
    }
    ForeignClipboardOwner(const ForeignClipboardOwner &) = delete;
    ForeignClipboardOwner &operator=(const ForeignClipboardOwner &) = delete;

    // Requests answered so far (the list of targets included).
    int answers() const { return m_answers; }

private:
    struct Transfer {
        Window requestor;
        Atom property;
        Atom type;
        QByteArray data;
        qsizetype sent = 0;
    };

    void serve()
    {
        pollfd socket{ConnectionNumber(m_display), POLLIN, 0};
        while (!m_stop) {
            // XPending comes first because Xlib may already have buffered events read from the
            // socket, and poll would not report those.
            if (XPending(m_display) == 0) {
                // The timeout makes the loop look at the stop flag again even when no events
                // arrive.
                poll(&socket, 1, 20);
                continue;
            }
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == SelectionRequest)
                answer(event.xselectionrequest);
            else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete)
                sendNextPart(event.xproperty.window, event.xproperty.atom);
        }
    }

    void answer(const XSelectionRequestEvent &request)
    {
        // Every request waits out the delay, TARGETS included.
        std::this_thread::sleep_for(m_answerDelay);
        Atom property = request.property;
        if (request.target == m_targetsAtom) {
            // The list begins with TARGETS itself, then each target's atom in order, also those
            // with null data, which are offered but refused.
            QList<long> atoms{static_cast<long>(m_targetsAtom)};
            for (const Target &target : m_targets)
                atoms.append(static_cast<long>(XInternAtom(m_display, target.name.constData(), False)));
            XChangeProperty(m_display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(atoms.constData()), static_cast<int>(atoms.size()));
        } else if (const Target *target = find(request.target); target && !target->data.isNull()) {
            const Atom type
                = XInternAtom(m_display, (target->type.isEmpty() ? target->name : target->type).constData(), False);
            if (target->data.size() > kPartSize) {
                // Watching the requestor's window makes its deletion of the property arrive as
                // PropertyNotify, and each deletion asks for the next part.
                XSelectInput(m_display, request.requestor, PropertyChangeMask);
                const long size = target->data.size();
                // Under INCR the property holds only the total size. The data itself goes later,
                // the first part once the requestor deletes this property.
                XChangeProperty(m_display, request.requestor, property, m_incr, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char *>(&size), 1);
                m_transfers.append({request.requestor, property, type, target->data});
            } else {
                XChangeProperty(m_display, request.requestor, property, type, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char *>(target->data.constData()),
                                static_cast<int>(target->data.size()));
            }
        } else {
            // A None property in the SelectionNotify tells the requestor the conversion failed,
            // either because the target is unknown or because its data is null.
            property = None;
        }
        XEvent notify{};
        notify.xselection.type = SelectionNotify;
        notify.xselection.requestor = request.requestor;
        notify.xselection.selection = request.selection;
        notify.xselection.target = request.target;
        notify.xselection.property = property;
        notify.xselection.time = request.time;
        // With an empty event mask, the event goes to the client that created the requestor
        // window.
        XSendEvent(m_display, request.requestor, False, NoEventMask, &notify);
        XFlush(m_display);
        // Refusals and TARGETS answers are counted too.
        ++m_answers;
    }

    // The requestor took the last part: the next one, and an empty one at the end.
    void sendNextPart(Window requestor, Atom property)
    {
        for (qsizetype index = 0; index < m_transfers.size(); ++index) {
            Transfer &transfer = m_transfers[index];
            // Deletions of other properties or on other windows don't belong to any transfer and
            // are ignored.
            if (transfer.requestor != requestor || transfer.property != property)
                continue;
            const QByteArray part = transfer.data.mid(transfer.sent, kPartSize);
            transfer.sent += part.size();
            XChangeProperty(m_display, requestor, property, transfer.type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(part.constData()), static_cast<int>(part.size()));
            XFlush(m_display);
            // Only the empty part ends the transfer, and it is removed only after that empty part
            // has been written.
            if (part.isEmpty())
                m_transfers.removeAt(index);
            return;
        }
    }

    const Target *find(Atom atom)
    {
        for (const Target &target : m_targets) {
            // Each name is interned again on every lookup. If two targets share a name, the first
            // one wins.
            if (XInternAtom(m_display, target.name.constData(), False) == atom)
                return &target;
        }
        return nullptr;
    }

    Display *m_display;
    QList<Target> m_targets;
    std::chrono::milliseconds m_answerDelay;
    Window m_window = 0;
    Atom m_clipboard = 0;
    Atom m_targetsAtom = 0;
    Atom m_incr = 0;
    QList<Transfer> m_transfers;
    std::atomic<bool> m_stop{false};
    // Atomic because the test thread reads it through answers() while serve increments it.
    std::atomic<int> m_answers{0};
    std::thread m_thread;
};
