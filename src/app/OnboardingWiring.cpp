#include "OnboardingWiring.h"

#include "AboutView/AboutViewModel.h"
#include "AboutView/BundleInfo.h"
#include "onboarding/OnboardingView.h"
#include "shell/ZorvanScrivelApp.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

namespace {

// Made the first time About is chosen and kept until the application object
// goes, which takes the window with it.
AboutViewModel &aboutViewModel()
{
    static auto *model = new AboutViewModel({
        .productPageURL = {},
        .appIconCreator = QStringLiteral("the Zorvan Scrivel developers"),
        .appIconCreatorURL = std::nullopt,
        .appStoreID = std::nullopt,
        .appStoreBaseURL = {},
        .extraInfo = std::nullopt,
        .showAppStoreRateButton = false,
        .appIconName = QStringLiteral("AppIcon"),
    }, qApp);
    return *model;
}

// The application menu of the main window: About, and the settings window
// as the desktop offers it in every application.
void addApplicationMenu(ZorvanScrivelApp &app, QMainWindow *window)
{
    QMenu *menu = window->menuBar()->addMenu(QObject::tr("&Zorvan Scrivel"));
    QAction *about = menu->addAction(QIcon::fromTheme(QStringLiteral("help-about")),
                                     QObject::tr("About %1").arg(BundleInfo::mainBundle().appName()));
    QObject::connect(about, &QAction::triggered, window, [] { aboutViewModel().showAboutWindow(); });
    QAction *settings = menu->addAction(QIcon::fromTheme(QStringLiteral("preferences-system")), QObject::tr("Settings…"));
    settings->setShortcut(QKeySequence::Preferences);
    QObject::connect(settings, &QAction::triggered, window, [&app] { app.openSettingsWindow(); });
}

} // namespace

void connectOnboarding(ZorvanScrivelApp &app)
{
    app.sceneContents().welcome = [] { return new OnboardingView(OnboardingScreen::welcome, true); };
    app.sceneContents().mainMenu = [&app](QMainWindow *window) { addApplicationMenu(app, window); };
}
