#pragma once

#include "shell/StatusMenuController.h"

#include <QString>

#include <memory>

class CategoryShortcutsManager;
class GlobalShortcuts;
class Category;
class MenuShortcutBinding;
class StoreMenuSnippetSource;

// Start-up of the tray menu, once, on the GUI thread, before the window
// manager makes the menu:
//  - installs into the ServiceRegistry the menu's snippet source over the
//    store (StatusMenuSnippetSource), the global shortcuts (`shortcuts`, the
//    X11 key grabs in the application) and the store's folder
//    shortcut registrar (CategoryShortcutRegistrar);
//  - binds the menu's own shortcut ("SnippetMenuViewShortcut") to popping
//    the menu up through the window manager, following the setting.
// A shortcut that cannot be had (another program holds it, another folder
// or the menu uses it) is logged and shown to the user as a notification.
void installStatusMenuServices(std::shared_ptr<GlobalShortcuts> shortcuts);

// The tray icon and its snippet menu (the window manager's status menu
// factory). What it does to the application goes through StatusMenuHost.
std::unique_ptr<StatusMenuController> makeStatusMenu();

// The editor window shows the snippet in its folder (All Snippets without
// one), scrolled to it, and then selects it: each step 0.2 s after the one
// before, so that the window is up and its list filled.
void selectSnippetInEditor(const QString &objectID);

// Registers a folder's global shortcut; the launch sequence calls it for
// every folder that has one (ShellServices::registerFolderShortcut).
void registerFolderShortcut(Category *folder);

// What installStatusMenuServices made, for tests; null before.
StoreMenuSnippetSource *statusMenuSnippetSource();
CategoryShortcutsManager *categoryShortcutsManager();
MenuShortcutBinding *menuShortcutBinding();
// Drops everything installStatusMenuServices made; runs by itself when the
// application is about to quit (and in tests).
void uninstallStatusMenuServices();
