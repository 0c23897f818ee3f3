#pragma once

#include "platform/GlobalShortcuts.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Binds the global shortcut stored under "SnippetMenuViewShortcut" in the
// standard settings to popping the snippet menu up, and follows the setting
// when a recorder changes it.
class MenuShortcutBinding : public QObject
{
    Q_OBJECT

public:
    static constexpr auto settingsKey = "SnippetMenuViewShortcut";

    MenuShortcutBinding(GlobalShortcuts *shortcuts, std::function<void()> action, QObject *parent = nullptr);
    ~MenuShortcutBinding() override;

    std::optional<KeyShortcut> shortcut() const { return m_bound; }

Q_SIGNALS:
    // The stored shortcut could not be bound; `message` says why.
    void registrationFailed(const QString &message);

private:
    void rebind();

    GlobalShortcuts *m_shortcuts;
    std::function<void()> m_action;
    std::optional<KeyShortcut> m_bound;
};
