#pragma once

#include "platform/EventTap.h"

#include <QList>
#include <QMutex>
#include <QObject>

#include <utility>

class QWindow;

// The key presses our own windows received (the fill-in panel, a menu), told
// apart from others by the key's native code and the display server's time
// of the press, which the keyboard watcher reports too: such a key never
// reached the window the user types in, however late the watcher hands it on.
class OwnWindowKeyPresses : public QObject
{
    Q_OBJECT

public:
    // Watches every key press of this application from now on.
    explicit OwnWindowKeyPresses(QObject *parent = nullptr);
    ~OwnWindowKeyPresses() override;

    bool wasPressedInOurWindow(const KeyEvent &key) const;
    // Whether the key went to one of our windows: seen there, or typed while
    // one of them has the keyboard (an open menu holds it while another
    // program's window stays the active one). GUI thread only.
    bool wentToOurWindow(const KeyEvent &key) const;
    // Our window that has the keyboard's focus now, none when another
    // program's has it. GUI thread only.
    static const QWindow *windowWithTheKeyboard();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    mutable QMutex m_mutex;
    // Native key code and time stamp of the latest presses, oldest first.
    QList<std::pair<quint32, quint64>> m_presses;
};
