#pragma once

#include "platform/GlobalShortcuts.h"

#include <QWidget>

#include <functional>
#include <optional>

class QKeySequenceEdit;
class QLabel;
class QToolButton;

// Records one key combination over QKeySequenceEdit and keeps it in the
// system's own numbering. A combination the rules refuse (see
// shortcutRefusal) or that `isTaken` claims is not kept; the recorder says
// why beneath the field.
class ShortcutRecorder : public QWidget
{
    Q_OBJECT

public:
    // Answers why a combination is already in use, or none.
    using TakenCheck = std::function<std::optional<QString>(const KeyCombination &)>;

    explicit ShortcutRecorder(QWidget *parent = nullptr);

    std::optional<KeyCombination> shortcut() const { return m_shortcut; }
    // Shows the value without announcing it.
    void setShortcut(const std::optional<KeyCombination> &shortcut);
    void setTakenCheck(TakenCheck check) { m_isTaken = std::move(check); }
    QString message() const;

    QKeySequenceEdit *editor() const { return m_editor; }

Q_SIGNALS:
    // The user recorded or cleared a shortcut.
    void shortcutChanged(const std::optional<KeyCombination> &shortcut);

private:
    void recorded();
    void clearShortcut();
    void showCurrent();

    QKeySequenceEdit *m_editor;
    QToolButton *m_clearButton;
    QLabel *m_message;
    std::optional<KeyCombination> m_shortcut;
    TakenCheck m_isTaken;
    bool m_showing = false;
};

// The recorder bound to a key of the standard settings (the snippet menu's
// shortcut under "SnippetMenuViewShortcut"): it shows the stored value and
// writes every recorded change back.
class AppShortcutView : public ShortcutRecorder
{
    Q_OBJECT

public:
    explicit AppShortcutView(const QString &associatedUserDefaultsKey, QWidget *parent = nullptr);

private:
    QString m_key;
};
