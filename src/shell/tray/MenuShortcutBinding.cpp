/*
 * Keeps the global shortcut stored under settingsKey registered with GlobalShortcuts, runs the
 * action when it fires, and rebinds whenever that setting changes. m_bound holds only a
 * combination that registered successfully. A refused combination leaves it empty and is reported
 * through registrationFailed.
 */
#include "shell/tray/MenuShortcutBinding.h"

#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "shell/tray/KeyCombinationForms.h"
#include "store/SettingsController.h"

MenuShortcutBinding::MenuShortcutBinding(GlobalShortcuts *shortcuts, std::function<void()> action, QObject *parent)
    : QObject(parent)
    , m_shortcuts(shortcuts)
    , m_action(std::move(action))
{
    // Rebinding on every write of the key costs little: rebind returns at once when the stored
    // value equals the bound one.
    connect(&SettingsController::standardDefaults(), &UserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == QLatin1String(settingsKey))
            rebind();
    });
    rebind();
}

MenuShortcutBinding::~MenuShortcutBinding()
{
    // The registered callback captures this, so it is unregistered before the object goes.
    if (m_bound && m_shortcuts)
        m_shortcuts->unregisterShortcut(*m_bound);
}

void MenuShortcutBinding::rebind()
{
    const auto stored
        = shortcutFromStoredValue(SettingsController::standardDefaults().value(QLatin1String(settingsKey)));
    if (stored == m_bound)
        return;
    // The old combination is released before the new one is tried, so a failure leaves no shortcut
    // bound rather than the old one.
    if (m_bound && m_shortcuts)
        m_shortcuts->unregisterShortcut(*m_bound);
    m_bound.reset();
    if (!stored || !m_shortcuts)
        return;
    // A folder's shortcut keeps its combination.
    if (m_shortcuts->isRegistered(*stored)) {
        Q_EMIT registrationFailed(tr("%1 is already the shortcut of a folder.").arg(displayText(*stored)));
        return;
    }
    const auto registration = m_shortcuts->registerShortcut(*stored, [this] {
        if (m_action)
            m_action();
    });
    if (registration != GlobalShortcuts::Registration::registered) {
        Log::warning("mnusc1",
                     QStringLiteral("Snippet menu shortcut %1 could not be registered").arg(displayText(*stored)));
        Q_EMIT registrationFailed(registration == GlobalShortcuts::Registration::taken
                                      ? tr("%1 is used by another program.").arg(displayText(*stored))
                                      : tr("%1 cannot be used as a global shortcut here.").arg(displayText(*stored)));
        return;
    }
    m_bound = stored;
}
