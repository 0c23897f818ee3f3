#include "LibraryWiring.h"

#include "library/LibraryHooks.h"
#include "library/SnippetEditorMainView.h"
#include "shell/ZorvanScrivelApp.h"
#include "transfer/SnippetTransfer.h"

#include <QIcon>

void connectLibrary(ZorvanScrivelApp &app)
{
    // Desktops without an icon theme of their own still get the library's symbols.
    if (!QIcon::hasThemeIcon(QStringLiteral("folder")) && !QIcon::hasThemeIcon(QStringLiteral("folder-symbolic")))
        QIcon::setThemeName(QStringLiteral("Adwaita"));

    LibraryHooks &hooks = LibraryHooks::current();
    hooks.openSettings = [&app] { app.openSettingsWindow(); };
    hooks.dragData = [](const QList<HSSnippet *> &snippets) { return SnippetTransfer::mimeData(snippets); };

    ZorvanScrivelApp::SceneContents contents = app.sceneContents();
    contents.mainWindow = [] { return new SnippetEditorMainView(); };
    app.setSceneContents(contents);
}
