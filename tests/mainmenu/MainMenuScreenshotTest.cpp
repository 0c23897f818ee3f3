/*
 * Saves pictures of the main window, each menu-bar menu and the Insert Macro menu, once in the
 * light and once in the dark palette, into the folder named by ZS_SCREENSHOT_DIR. It asserts
 * nothing, and without that variable it is skipped.
 */
#include "library/LibraryTestSupport.h"
#include "library/SnippetEditorMainView.h"
#include "mainmenu/AppCommandsView.h"
#include "support/DarkPalette.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QStyleFactory>

namespace {

// Pictures of every menu for a person to look at, light and dark; written
// only when ZS_SCREENSHOT_DIR names a folder.
class MainMenuScreenshotTest : public LibraryTest
{};

TEST_F(MainMenuScreenshotTest, EveryMenuLightAndDark)
{
    const QString folder = qEnvironmentVariable("ZS_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "ZS_SCREENSHOT_DIR is not set";
    QDir().mkpath(folder);
    // The Fusion style makes the pictures look the same whatever the platform's own style is.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    makeCollection();
    NavigationModel::shared().finishInitiating();
    NavigationModel::shared().setCategorySelectionStored(CategorySelection::ofFolder(work));
    NavigationModel::shared().setSelectedSnippets({bold});
    // Debug mode is on, so the Help menu's pictures include its debug items.
    SettingsController::shared().setDebugModeEnabled(true);

    inLightAndDarkPalettes([&](const QString &name, const QPalette &) {
        QMainWindow window;
        window.setCentralWidget(new SnippetEditorMainView);
        auto *commands = new AppCommandsView(&window, {});
        window.resize(1280, 800);
        window.show();
        window.grab().save(QStringLiteral("%1/window-%2.png").arg(folder, name));
        const QList<QMenu *> menus{commands->applicationMenu(), commands->fileMenu(), commands->editMenu(),
                                   commands->formatMenu(),      commands->viewMenu(), commands->windowMenu(),
                                   commands->helpMenu()};
        for (QMenu *menu : menus) {
            // Each menu is popped up before it is grabbed, so it is laid out at its shown size,
            // and hidden again before the next one.
            menu->popup(window.mapToGlobal(QPoint(20, 20)));
            menu->grab().save(QStringLiteral("%1/menu-%2-%3.png").arg(folder, menu->objectName(), name));
            menu->hide();
        }
        auto *insertMacro = window.findChild<QMenu *>(QStringLiteral("insertMacroMenu"));
        insertMacro->popup(window.mapToGlobal(QPoint(20, 20)));
        insertMacro->grab().save(QStringLiteral("%1/menu-insertMacro-%2.png").arg(folder, name));
        insertMacro->hide();
    });
    // Debug mode is a shared setting, so it is turned back off after the pictures.
    SettingsController::shared().setDebugModeEnabled(false);
}

} // namespace
