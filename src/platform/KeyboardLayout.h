#pragma once

#include <QObject>
#include <QString>

#include <optional>

// The current keyboard layout: which characters a key produces, and which key
// produces a character or a named key. Follows layout changes while running.
class KeyboardLayout : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~KeyboardLayout() override = default;

    // The text of a native key code under native modifiers (as in KeyEvent);
    // none when the key produces no text (a dead key, a modifier, F1, ...).
    virtual std::optional<QString> characters(quint32 nativeKeyCode, quint32 nativeModifiers) const = 0;

    // The native key code of a key by its keysym name ("v", "c", "BackSpace",
    // "Left"), searched in the current layout's first group first; none when
    // no key of the layout produces it.
    virtual std::optional<quint32> nativeKeyCode(const QString &keysymName) const = 0;

Q_SIGNALS:
    // The keymap was replaced (another layout chosen, setxkbmap, a new keyboard).
    void layoutChanged();
};
