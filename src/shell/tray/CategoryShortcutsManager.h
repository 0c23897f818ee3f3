#pragma once

#include "platform/GlobalShortcuts.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The folders' system-wide shortcuts: a press pops the snippet menu up
// limited to that folder. A folder is known by its identifier only, looked
// up again when its shortcut fires, so a deleted folder's shortcut does
// nothing. One combination serves one folder or the menu shortcut, never two.
class CategoryShortcutsManager : public QObject
{
    Q_OBJECT

public:
    enum class Result {
        registered,
        // Only one of key code and modifier flags: nothing to register.
        incomplete,
        // Another folder or the menu shortcut has the combination.
        usedBySnippetMenu,
        usedByFolder,
        // Another program holds it, or the keyboard has no such key.
        refusedBySystem,
    };

    struct Hooks {
        std::function<bool(const QString &categoryID)> categoryExists;
        // popUpMenu(folder, senderIsShortcut true) of the menu controller.
        std::function<void(const QString &categoryID)> popUpMenu;
        // The menu's own global shortcut, if any.
        std::function<std::optional<KeyShortcut>()> menuShortcut;
    };

    CategoryShortcutsManager(GlobalShortcuts *shortcuts, Hooks hooks, QObject *parent = nullptr);

    Result registerShortcut(const QString &categoryID, std::optional<qint64> keyCode,
                            std::optional<quint64> modifierFlags);
    void unregisterShortcut(const QString &categoryID);
    // The folder was deleted.
    void categoryDeleted(const QString &categoryID) { unregisterShortcut(categoryID); }
    // Drops the registrations of folders that no longer exist.
    void forgetDeletedCategories();
    void shortcutAction(const QString &categoryID);

    // The folder whose shortcut the combination is.
    std::optional<QString> categoryUsing(const KeyShortcut &combination) const;

Q_SIGNALS:
    // A registration was refused; `message` says why, for the user.
    void registrationFailed(const QString &categoryID, const QString &message);

private:
    void reportRefusal(const QString &categoryID, const KeyShortcut &combination, const QString &message);

    GlobalShortcuts *m_shortcuts;
    Hooks m_hooks;
    QHash<QString, KeyShortcut> m_registered;
    QHash<QString, KeyShortcut> m_reportedRefusals;
};
