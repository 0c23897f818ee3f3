#pragma once

#include "platform/GlobalShortcuts.h"

#include <QWidget>

#include <functional>
#include <optional>

class QKeySequenceEdit;
class QLabel;
class QToolButton;

// Records one key combination over QKeySequenceEdit and keeps it as a
// virtual key code and modifier flags (platform/VirtualKeyCodes.h). A combination the rules refuse (see
// shortcutRefusal) or that `isTaken` claims is not kept; the recorder says
// why beneath the field.
class ShortcutRecorder : public QWidget
{
    Q_OBJECT

public:
    // Answers why a combination is already in use, or none.
    using TakenCheck = std::function<std::optional<QString>(const KeyShortcut &)>;

    explicit ShortcutRecorder(QWidget *parent = nullptr);

    std::optional<KeyShortcut> shortcut() const { return m_shortcut; }
    // Shows the value without announcing it.
    void setShortcut(const std::optional<KeyShortcut> &shortcut);
    void setTakenCheck(TakenCheck check) { m_isTaken = std::move(check); }
    QString message() const;

    QKeySequenceEdit *editor() const { return m_editor; }

Q_SIGNALS:
    // The user recorded or cleared a shortcut.
    void shortcutChanged(const std::optional<KeyShortcut> &shortcut);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Ends the field's wait for further keys after the first combination.
    void endRecording();
    void recorded();
    void clearShortcut();
    void showCurrent();

    QKeySequenceEdit *m_editor;
    QToolButton *m_clearButton;
    QLabel *m_message;
    std::optional<KeyShortcut> m_shortcut;
    TakenCheck m_isTaken;
    bool m_showing = false;
};

// The recorder of a combination the caller owns (a folder's shortcut, the
// keys of a key-press macro): it shows `value`, and 0.1 s after the user
// records or clears a combination that is shown differently it hands the
// recorder's combination of that moment to `valueChanged`. Putting the
// caller's own value in writes nothing back. Main-menu items do not count.
class ShortcutView : public ShortcutRecorder
{
    Q_OBJECT

public:
    explicit ShortcutView(QWidget *parent = nullptr);

    std::optional<KeyShortcut> value() const { return m_value; }
    // The caller's value changed (or the view is shown again).
    void setValue(const std::optional<KeyShortcut> &value);

Q_SIGNALS:
    void valueChanged(const std::optional<KeyShortcut> &value);

private:
    std::optional<KeyShortcut> m_value;
};

// The item of the application's main menu (the menu bars of its windows,
// submenus included) whose shortcut is the combination: its title, or none.
std::optional<QString> mainMenuItemUsing(const KeyShortcut &combination);

// Why another menu already answers to the combination (an item of the main
// menu, the snippet menu's shortcut, a folder's), or none. `own` is the
// recorder's current value, which never counts against itself.
std::optional<QString> shortcutInUse(const KeyShortcut &combination, const std::optional<KeyShortcut> &own);

// The recorder bound to a key of the standard settings (the snippet menu's
// shortcut under "SnippetMenuViewShortcut"): it shows the stored value and
// writes every recorded change back. It refuses a combination that an item
// of the main menu or a folder's global shortcut already uses.
class AppShortcutView : public ShortcutRecorder
{
    Q_OBJECT

public:
    explicit AppShortcutView(const QString &associatedUserDefaultsKey, QWidget *parent = nullptr);

private:
    QString m_key;
};
