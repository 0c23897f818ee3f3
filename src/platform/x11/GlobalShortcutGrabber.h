#pragma once

#include "platform/GlobalShortcuts.h"

#include <QList>
#include <QObject>

#include <memory>

struct _XDisplay;
class QSocketNotifier;

// Global shortcuts as passive key grabs on the root window, on a connection
// of our own whose events a socket notifier hands to the GUI thread. Each
// combination is grabbed four times, with and without NumLock and CapsLock,
// so that it works whichever lock is on. A grab that another client already
// holds fails with BadAccess and is reported as taken. A new keyboard
// layout moves the grabs to where their keys now are.
class GlobalShortcutGrabber final : public QObject, public GlobalShortcuts
{
    Q_OBJECT

public:
    explicit GlobalShortcutGrabber(QObject *parent = nullptr);
    ~GlobalShortcutGrabber() override;

    Registration registerShortcut(const KeyShortcut &combination, std::function<void()> action) override;
    void unregisterShortcut(const KeyShortcut &combination) override;
    bool isRegistered(const KeyShortcut &combination) const override;

private:
    struct Grab {
        KeyShortcut combination;
        int x11KeyCode = 0;
        unsigned x11Modifiers = 0;
        std::function<void()> action;
    };

    void readEvents();
    Registration grabKeys(Grab &grab);
    void keyboardMappingChanged();
    void ungrab(const Grab &grab);
    int x11KeyCodeFor(quint16 virtualKeyCode) const;

    _XDisplay *m_display = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QList<Grab> m_grabs;
};
