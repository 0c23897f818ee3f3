/*
 * Wires the tray menu to the store and to global shortcuts. installStatusMenuServices builds the
 * menu snippet source, the folder-shortcut manager and the menu's shortcut binding. It keeps them
 * in one function-static StatusMenuServices and publishes the source, the shortcuts and a folder
 * registrar in the ServiceRegistry. uninstallStatusMenuServices undoes this, also on aboutToQuit.
 * makeStatusMenu wraps a TrayMenuController, and the accessors answer null when nothing is
 * installed.
 */
#include "shell/tray/StatusMenuSetup.h"

#include "platform/ServiceRegistry.h"
#include "shell/NavigationModel.h"
#include "shell/SnippetListModel.h"
#include "shell/WindowsAndViewsManager.h"
#include "shell/tray/CategoryShortcutsManager.h"
#include "shell/tray/MenuShortcutBinding.h"
#include "shell/tray/StoreMenuSnippetSource.h"
#include "shell/tray/TrayMenuController.h"
#include "shell/tray/TrayMessage.h"
#include "store/Category.h"
#include "store/CategorySelection.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/RecordPointer.h"
#include "store/Snippet.h"
#include "store/StoreHooks.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace {

constexpr int selectionStepDelayMs = 200;

void showShortcutProblem(const QString &message)
{
    showTrayMessage(QCoreApplication::translate("StatusMenuSetup", "Keyboard shortcut not available"), message);
}

// The store's folder records reach the manager by identifier only.
class StoreCategoryShortcuts final : public QObject, public CategoryShortcutRegistrar
{
public:
    explicit StoreCategoryShortcuts(CategoryShortcutsManager *manager)
        : m_manager(manager)
    {
    }

    void registerShortcut(Category *folder) override
    {
        // Folders without an identifier are skipped, since the manager keys shortcuts by it.
        if (!folder || folder->uuid().isEmpty())
            return;
        followDeletions(folder->managedObjectContext());
        m_manager->registerShortcut(folder->uuid(), folder->shortcutKeyCode(), folder->shortcutModifierFlags());
    }
    void unregisterShortcut(Category *folder) override
    {
        if (folder)
            m_manager->unregisterShortcut(folder->uuid());
    }

private:
    // A deleted folder takes its shortcut with it.
    void followDeletions(ManagedObjectContext *context)
    {
        // One context is followed at a time. A new one replaces the old connection, and the
        // QPointer is null if the old context was destroyed, so disconnect is skipped then.
        if (!context || context == m_context)
            return;
        if (m_context)
            disconnect(m_context, nullptr, this, nullptr);
        m_context = context;
        connect(context, &ManagedObjectContext::objectsDidChange, this,
                [this] { m_manager->forgetDeletedCategories(); });
    }

    CategoryShortcutsManager *m_manager;
    QPointer<ManagedObjectContext> m_context;
};

struct StatusMenuServices {
    std::shared_ptr<StoreMenuSnippetSource> source;
    std::shared_ptr<GlobalShortcuts> shortcuts;
    std::unique_ptr<CategoryShortcutsManager> folders;
    std::unique_ptr<MenuShortcutBinding> menuShortcut;
};

std::unique_ptr<StatusMenuServices> &services()
{
    static std::unique_ptr<StatusMenuServices> installed;
    return installed;
}

StatusMenuController *statusMenu()
{
    return WindowsAndViewsManager::shared().trayMenuController();
}

// The shell's status menu interface over the tray menu controller. The
// window manager keeps it for the life of the process; its menus and tray
// icon go when the application is about to quit, while Qt still runs.
class TrayStatusMenu final : public StatusMenuController
{
public:
    explicit TrayStatusMenu(std::shared_ptr<StatusMenuSnippetSource> source)
        : m_controller(std::make_unique<TrayMenuController>(std::move(source)))
    {
        if (QCoreApplication *application = QCoreApplication::instance()) {
            // The connection's context is the application, so it outlives this object. The
            // destructor cuts it so the lambda never reaches a destroyed this.
            m_quitConnection = QObject::connect(application, &QCoreApplication::aboutToQuit, application,
                                                [this] { m_controller.reset(); });
        }
    }
    ~TrayStatusMenu() override { QObject::disconnect(m_quitConnection); }

    void setUpMenus() override
    {
        // After aboutToQuit m_controller is null, so each call does nothing.
        if (m_controller)
            m_controller->setUpMenus();
    }
    void popUpMenu(Category *folder, bool senderIsShortcut) override
    {
        if (m_controller)
            m_controller->popUpMenu(folder ? std::optional<QString>(folder->uuid()) : std::nullopt, senderIsShortcut);
    }
    // Called from the insertion engine's side too: the controller hops to the GUI thread.
    void flashStatusIcon() override
    {
        if (m_controller)
            m_controller->flashStatusIcon();
    }

private:
    std::unique_ptr<TrayMenuController> m_controller;
    QMetaObject::Connection m_quitConnection;
};

} // namespace

void installStatusMenuServices(std::shared_ptr<GlobalShortcuts> shortcuts)
{
    // Uninstalling first makes a repeated call replace everything instead of stacking
    // registrations.
    uninstallStatusMenuServices();
    auto installed = std::make_unique<StatusMenuServices>();
    installed->source = std::make_shared<StoreMenuSnippetSource>();
    installed->shortcuts = std::move(shortcuts);

    CategoryShortcutsManager::Hooks folderHooks;
    // The hooks look the services up at each call, so they do nothing once the services are
    // uninstalled.
    folderHooks.categoryExists = [](const QString &categoryID) {
        StoreMenuSnippetSource *source = statusMenuSnippetSource();
        return source && source->categoryExists(categoryID);
    };
    folderHooks.popUpMenu = [](const QString &categoryID) {
        StoreMenuSnippetSource *source = statusMenuSnippetSource();
        if (Category *folder = source ? source->category(categoryID) : nullptr)
            statusMenu()->popUpMenu(folder, true);
    };
    folderHooks.menuShortcut = []() -> std::optional<KeyShortcut> {
        MenuShortcutBinding *binding = menuShortcutBinding();
        return binding ? binding->shortcut() : std::nullopt;
    };
    installed->folders = std::make_unique<CategoryShortcutsManager>(installed->shortcuts.get(), std::move(folderHooks));
    QObject::connect(installed->folders.get(), &CategoryShortcutsManager::registrationFailed,
                     [](const QString &, const QString &message) { showShortcutProblem(message); });

    ServiceRegistry::install<StatusMenuSnippetSource>(installed->source);
    ServiceRegistry::install<GlobalShortcuts>(installed->shortcuts);
    ServiceRegistry::install<CategoryShortcutRegistrar>(
        std::make_shared<StoreCategoryShortcuts>(installed->folders.get()));
    // Stored before the binding is made, so lookups through services() during its first
    // registration find the folders.
    services() = std::move(installed);

    // Bound last: its first binding may already need the folders' registrations.
    auto binding = std::make_unique<MenuShortcutBinding>(services()->shortcuts.get(),
                                                         [] { statusMenu()->popUpMenu(nullptr, true); });
    // Binding failures, like folder ones, show a tray message.
    QObject::connect(binding.get(), &MenuShortcutBinding::registrationFailed, showShortcutProblem);
    services()->menuShortcut = std::move(binding);

    // The key grabs and their X connection go while the application object
    // still exists, not among the exit handlers.
    static bool quitConnected = false;
    // The static flag stops a repeated install from connecting uninstall to aboutToQuit twice.
    if (QCoreApplication *application = QCoreApplication::instance(); application && !quitConnected) {
        quitConnected = true;
        QObject::connect(application, &QCoreApplication::aboutToQuit, application, uninstallStatusMenuServices);
    }
}

std::unique_ptr<StatusMenuController> makeStatusMenu()
{
    std::shared_ptr<StatusMenuSnippetSource> source;
    // Without installed services the menu gets a source of its own that is not in the registry.
    if (services())
        source = services()->source;
    else
        source = std::make_shared<StoreMenuSnippetSource>();
    return std::make_unique<TrayStatusMenu>(std::move(source));
}

void selectSnippetInEditor(const QString &objectID)
{
    StoreMenuSnippetSource *source = statusMenuSnippetSource();
    Snippet *found = source ? source->snippet(objectID) : nullptr;
    if (!found)
        return;
    RecordPointer<Snippet> snippet = found;
    // The first step selects the folder (or All Snippets) and asks the list to scroll to the next
    // selection. The second step, 200 ms later, selects the snippet. Each step returns early if
    // the pointer reads null, and Qt drops both timers if the navigation model is destroyed.
    QTimer::singleShot(selectionStepDelayMs, &NavigationModel::shared(), [snippet] {
        if (!snippet)
            return;
        Category *folder = snippet->category();
        NavigationModel::shared().setCategorySelection(folder ? CategorySelection::ofFolder(folder)
                                                              : CategorySelection::ofType(CategoryType::AllSnippets));
        SnippetListModel::shared().setScrollToNextSelection(snippet);
        QTimer::singleShot(selectionStepDelayMs, &NavigationModel::shared(), [snippet] {
            if (snippet)
                NavigationModel::shared().setSelectedSnippets({snippet.data()});
        });
    });
}

void registerFolderShortcut(Category *folder)
{
    // Does nothing when no registrar is installed.
    if (auto *registrar = ServiceRegistry::get<CategoryShortcutRegistrar>())
        registrar->registerShortcut(folder);
}

StoreMenuSnippetSource *statusMenuSnippetSource()
{
    return services() ? services()->source.get() : nullptr;
}

CategoryShortcutsManager *categoryShortcutsManager()
{
    return services() ? services()->folders.get() : nullptr;
}

MenuShortcutBinding *menuShortcutBinding()
{
    return services() ? services()->menuShortcut.get() : nullptr;
}

void uninstallStatusMenuServices()
{
    if (!services())
        return;
    // Registry entries go first, then the binding before the folders manager, then the struct
    // holding the source and shortcuts.
    ServiceRegistry::uninstall<CategoryShortcutRegistrar>();
    ServiceRegistry::uninstall<StatusMenuSnippetSource>();
    ServiceRegistry::uninstall<GlobalShortcuts>();
    services()->menuShortcut.reset();
    services()->folders.reset();
    services().reset();
}
