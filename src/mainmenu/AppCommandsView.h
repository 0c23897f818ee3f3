#pragma once

#include "mainmenu/FindWithinSnippetBar.h"
#include "store/RecordPointer.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

class CheckForUpdatesViewModel;
class Snippet;
class UsageRecord;
class QAction;
class QMainWindow;
class QMenu;

// The menu bar of the main window "Snippet Editor": the application menu
// (About, Statistics…, Check for Updates…, Settings…, Quit), File, Edit,
// Format, View, Window and Help with the debug items. Items that depend on
// the selection, the debug mode or the updater follow them as they change;
// the statistics item is looked at again each time its menu opens.
class AppCommandsView : public QObject
{
    Q_OBJECT

public:
    // What the menus ask of the application above them.
    struct Hooks {
        std::function<void()> showAbout;
        std::function<void()> openSettings;
        // Presents the statistics sheet.
        std::function<void()> showStatistics;
        // Ends every sheet, then quits.
        std::function<void()> closeSheetsAndTerminate;
        // Quits at once without saving (after the store's folder was moved away).
        std::function<void()> terminateWithoutSaving;
    };

    AppCommandsView(QMainWindow *window, Hooks hooks);

    // No snippet selected, or the first one the selection yields is an image.
    static bool selectionLacksText(const QSet<Snippet *> &selection);
    // The first snippet the selection yields is formatted.
    static bool selectionIsFormatted(const QSet<Snippet *> &selection);

    // Brings every item's presence and enabled state up to date.
    void evaluate();

    QMenu *applicationMenu() const { return m_applicationMenu; }
    QMenu *fileMenu() const { return m_fileMenu; }
    QMenu *editMenu() const { return m_editMenu; }
    QMenu *formatMenu() const { return m_formatMenu; }
    QMenu *viewMenu() const { return m_viewMenu; }
    QMenu *windowMenu() const { return m_windowMenu; }
    QMenu *helpMenu() const { return m_helpMenu; }
    CheckForUpdatesViewModel *checkForUpdatesViewModel() const { return m_checkForUpdatesViewModel; }
    FindWithinSnippetBar *findWithinSnippetBar() const { return m_findBar; }

private:
    void addApplicationMenu();
    void addFileMenu();
    void addEditMenu();
    void addFormatMenu();
    void addViewMenu();
    void addWindowMenu();
    void addHelpMenu();
    QAction *addItem(QMenu *menu, const QString &objectName, const QString &iconName, const QString &title,
                     std::function<void()> action);
    void findInToolbarSearchField();
    void showFindWithinSnippet();
    void toggleSidebar();

    QMainWindow *m_window;
    Hooks m_hooks;
    CheckForUpdatesViewModel *m_checkForUpdatesViewModel = nullptr;
    QPointer<FindWithinSnippetBar> m_findBar;

    QMenu *m_applicationMenu = nullptr;
    QMenu *m_fileMenu = nullptr;
    QMenu *m_editMenu = nullptr;
    QMenu *m_formatMenu = nullptr;
    QMenu *m_viewMenu = nullptr;
    QMenu *m_windowMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
    QMenu *m_insertMacroMenu = nullptr;

    QAction *m_statistics = nullptr;
    // The record whose saved time the statistics item follows.
    RecordPointer<UsageRecord> m_watchedUser;
    QMetaObject::Connection m_watchedUserConnection;
    QAction *m_checkForUpdates = nullptr;
    QAction *m_snippetSettings = nullptr;
    QAction *m_folderSettings = nullptr;
    QAction *m_findWithinSnippet = nullptr;
    QAction *m_editLink = nullptr;
    // The selected snippet's type decides the Format menu: a type change is watched.
    QMetaObject::Connection m_selectedTypeConnection;
    QAction *m_debugMode = nullptr;
    QAction *m_deleteLocalData = nullptr;
};
