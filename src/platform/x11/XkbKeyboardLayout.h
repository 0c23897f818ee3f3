#pragma once

#include "platform/KeyboardLayout.h"

#include <memory>

class QSocketNotifier;
class XkbKeymap;
typedef struct _XDisplay Display;

// The keyboard-layout mapping of an X11 session: the X server's current
// keymap through xkbcommon, on a connection of its own that announces keymap
// changes (another layout, setxkbmap), after which the keymap is read again.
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

    Display *m_display = nullptr;
    std::unique_ptr<XkbKeymap> m_keymap;
    QSocketNotifier *m_notifier = nullptr;
};
