/*
 * Keeps a table of each folder's registered global combination and another of the last refusal
 * reported per folder. registerShortcut drops the folder's old registration, then checks the
 * combination against the menu shortcut, the other folders and the system, and records it only on
 * success. When a shortcut fires, the folder is checked again through the hooks before the menu
 * pops up.
 */
#include "shell/tray/CategoryShortcutsManager.h"

#include "platform/Log.h"
#include "shell/tray/KeyCombinationForms.h"

CategoryShortcutsManager::CategoryShortcutsManager(GlobalShortcuts *shortcuts, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_shortcuts(shortcuts)
    , m_hooks(std::move(hooks))
{
}

std::optional<QString> CategoryShortcutsManager::categoryUsing(const KeyShortcut &combination) const
{
    // This is a linear scan; registerShortcut refuses any combination another folder holds, so at
    // most one folder matches.
    for (auto it = m_registered.cbegin(); it != m_registered.cend(); ++it) {
        if (it.value() == combination)
            return it.key();
    }
    return std::nullopt;
}

CategoryShortcutsManager::Result CategoryShortcutsManager::registerShortcut(const QString &categoryID,
                                                                            std::optional<qint64> keyCode,
                                                                            std::optional<quint64> modifierFlags)
{
    // The old shortcut is removed first, so a refused attempt leaves the folder with none, and
    // registering the same combination again does not clash with itself in the checks below.
    unregisterShortcut(categoryID);
    // This also covers a key code outside 0…0xffff, which the quint16 cast could not hold.
    if (!keyCode || !modifierFlags || *keyCode < 0 || *keyCode > 0xffff)
        return Result::incomplete;
    const KeyShortcut combination{static_cast<quint16>(*keyCode), *modifierFlags};
    const QString shown = displayText(combination);

    if (m_hooks.menuShortcut && m_hooks.menuShortcut() == combination) {
        reportRefusal(categoryID, combination, tr("%1 already opens the snippet menu.").arg(shown));
        return Result::usedBySnippetMenu;
    }
    if (categoryUsing(combination)) {
        reportRefusal(categoryID, combination, tr("%1 is already the shortcut of another folder.").arg(shown));
        return Result::usedByFolder;
    }
    if (!m_shortcuts) {
        reportRefusal(categoryID, combination, tr("Global shortcuts are not available in this session."));
        return Result::refusedBySystem;
    }
    const auto registration
        = m_shortcuts->registerShortcut(combination, [this, categoryID] { shortcutAction(categoryID); });
    // Any outcome other than registered is a refusal; taken gets its own message, and every other
    // outcome gets the generic one.
    if (registration != GlobalShortcuts::Registration::registered) {
        Log::warning("fldsc1", QStringLiteral("Folder shortcut %1 could not be registered").arg(shown));
        reportRefusal(categoryID, combination,
                      registration == GlobalShortcuts::Registration::taken
                          ? tr("%1 is used by another program.").arg(shown)
                          : tr("%1 cannot be used as a global shortcut here.").arg(shown));
        return Result::refusedBySystem;
    }
    m_registered.insert(categoryID, combination);
    // Success clears the remembered refusal, so a later refusal of the same combination is
    // reported again.
    m_reportedRefusals.remove(categoryID);
    return Result::registered;
}

// A folder record registers its shortcut once per changed number: the same
// refusal is reported once, not once per attempt.
void CategoryShortcutsManager::reportRefusal(const QString &categoryID, const KeyShortcut &combination,
                                             const QString &message)
{
    const auto reported = m_reportedRefusals.constFind(categoryID);
    // The same folder with the same combination has already been reported; a different combination
    // replaces the remembered one and is reported.
    if (reported != m_reportedRefusals.cend() && reported.value() == combination)
        return;
    m_reportedRefusals.insert(categoryID, combination);
    Q_EMIT registrationFailed(categoryID, message);
}

void CategoryShortcutsManager::unregisterShortcut(const QString &categoryID)
{
    const auto found = m_registered.find(categoryID);
    if (found == m_registered.end())
        return;
    if (m_shortcuts)
        m_shortcuts->unregisterShortcut(found.value());
    m_registered.erase(found);
}

void CategoryShortcutsManager::forgetDeletedCategories()
{
    // Without the hook no folder can be judged deleted, so nothing is dropped.
    if (!m_hooks.categoryExists)
        return;
    // The keys are copied first because unregisterShortcut erases entries from m_registered during
    // the loop.
    const QList<QString> registered = m_registered.keys();
    for (const QString &categoryID : registered) {
        if (!m_hooks.categoryExists(categoryID))
            unregisterShortcut(categoryID);
    }
}

void CategoryShortcutsManager::shortcutAction(const QString &categoryID)
{
    // Without a categoryExists hook the folder is taken to exist; a folder deleted since
    // registration loses its shortcut on the first press instead of opening the menu.
    if (m_hooks.categoryExists && !m_hooks.categoryExists(categoryID)) {
        unregisterShortcut(categoryID);
        return;
    }
    if (m_hooks.popUpMenu)
        m_hooks.popUpMenu(categoryID);
}
