/*
 * Registers factories that the app calls to build the settings window, with its smart-snippet pane
 * and shortcut recorder, and the statistics view.
 */
#include "SettingsWiring.h"

#include "settings/AppSettingsView.h"
#include "settings/GeneralSettingsView.h"
#include "settings/StatisticsView.h"
#include "shell/ZorvanScrivelApp.h"
#include "shell/tray/ShortcutRecorder.h"
#include "smart/SmartSnippetSettingsView.h"

void connectSettingsWindow(ZorvanScrivelApp &app)
{
    GeneralSettingsView::setShortcutRecorderFactory([](QWidget *parent) -> QWidget * {
        return new AppShortcutView(QStringLiteral("SnippetMenuViewShortcut"), parent);
    });
    // Copied, edited and set back whole with setSceneContents, rather than edited in place through
    // the reference.
    ZorvanScrivelApp::SceneContents contents = app.sceneContents();
    contents.settings = [] { return new AppSettingsView([] { return new SmartSnippetSettingsView(); }); };
    contents.statistics = [] { return new StatisticsView(); };
    app.setSceneContents(std::move(contents));
}
