#pragma once

#include "platform/KeyboardLayout.h"

#include <QTimer>

#include <memory>

class QSocketNotifier;
class XkbKeymap;
typedef struct _XDisplay Display;

// The keyboard-layout mapping of an X11 session: the X server's current
// keymap through xkbcommon, on a connection of its own that announces keymap
// changes (another layout, setxkbmap), after which the keymap is read again:
// at once, and at most once a tenth of a second while changes go on (a
// typing tool maps a key and back for each character the layout lacks).
// Main thread.
class XkbKeyboardLayout : public KeyboardLayout
{
    Q_OBJECT

public:
    explicit XkbKeyboardLayout(QObject *parent = nullptr);
    ~XkbKeyboardLayout() override;

    // No X display, or a server without XKB: every lookup answers none.
    bool isValid() const;

    std::optional<QString> characters(quint32 nativeKeyCode, quint32 nativeModifiers) const override;
    std::optional<quint32> nativeKeyCode(const QString &keysymName) const override;

private:
    void readEvents();
    void reload();

    Display *m_display = nullptr;
    std::unique_ptr<XkbKeymap> m_keymap;
    QSocketNotifier *m_notifier = nullptr;
    // Runs from a reload until the next may come; a change meanwhile waits for it.
    QTimer m_resting;
    bool m_changedWhileResting = false;
};
