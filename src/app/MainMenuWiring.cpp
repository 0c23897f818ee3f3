/*
 * Sets the scene's mainMenu builder, which attaches the application's commands to each main window
 * as it is made. The About window's model is created lazily, once for the process.
 */
#include "MainMenuWiring.h"

#include "about/AboutViewModel.h"
#include "mainmenu/AppCommandsView.h"
#include "shell/AppDelegate.h"
#include "shell/ApplicationActivation.h"
#include "shell/ZorvanScrivelApp.h"

#include <QApplication>

namespace {

// Made the first time About is chosen and kept until the application object
// goes, which takes the window with it.
AboutViewModel &aboutViewModel()
{
    // A function-local static: it is created on the first About only. It is parented to qApp, so
    // it is deleted with the application object. Store links are left empty and the rate button is
    // hidden.
    static auto *model = new AboutViewModel(
        {
            .productPageURL = {},
            .appIconCreator = QStringLiteral("the Zorvan Scrivel developers"),
            .appIconCreatorURL = std::nullopt,
            .appStoreID = std::nullopt,
            .appStoreBaseURL = {},
            .extraInfo = std::nullopt,
            .showAppStoreRateButton = false,
            .appIconName = QStringLiteral("AppIcon"),
        },
        qApp);
    return *model;
}

} // namespace

void connectMainMenu(ZorvanScrivelApp &app)
{
    // Assigns rather than chains, so it replaces any earlier mainMenu. connectSubsystems therefore
    // calls it before connectMacroEditors, which wraps it.
    app.sceneContents().mainMenu = [&app](QMainWindow *window) {
        // The handlers capture app by reference, so app must outlive every main window.
        new AppCommandsView(
            window,
            {
                .showAbout = [] { aboutViewModel().showAboutWindow(); },
                .openSettings = [&app] { app.openSettingsWindow(); },
                .showStatistics = [&app] { app.setShowStatistics(true); },
                .closeSheetsAndTerminate = [] { ApplicationActivation::shared().closeSheetsAndTerminate(); },
                .terminateWithoutSaving = [&app] { app.delegate().terminateWithoutSaving(); },
            });
    };
}
