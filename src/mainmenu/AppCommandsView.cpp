/*
 * Builds the main window's menu bar and keeps each item's enabled, visible and checked state in
 * line with the application's state. The constructor creates all seven menus and then connects
 * evaluate() to changes in selection, folder selection, settings, update availability and the
 * watched records. evaluate() recomputes every dependent item from scratch, so calling it more
 * than once is harmless. Window-level actions such as about, statistics, settings and quitting go
 * through the optional callbacks in Hooks; the others call the library, editor and settings
 * singletons directly.
 */
#include "mainmenu/AppCommandsView.h"

#include "about/AppDescription.h"
#include "editor/SnippetTextEdit.h"
#include "editor/SnippetTextStyleFormatEditorBar.h"
#include "editor/TextEditorViewModel.h"
#include "library/LibraryCommands.h"
#include "library/NewSnippetButton.h"
#include "library/SnippetEditorMainView.h"
#include "library/ViewOptionsMenu.h"
#include "macroeditors/MacroInsertionMenuView.h"
#include "mainmenu/FindWithinSnippetBar.h"
#include "mainmenu/LocalDataDeletion.h"
#include "mainmenu/SettingsExportMenu.h"
#include "shell/CheckForUpdatesViewModel.h"
#include "shell/HelpBook.h"
#include "shell/NamedAssets.h"
#include "shell/NavigationModel.h"
#include "shell/WindowsAndViewsManager.h"
#include "shell/ZorvanScrivelApp.h"
#include "store/PersistenceController.h"
#include "store/RecordObservers.h"
#include "store/RecordPointer.h"
#include "store/SettingsController.h"
#include "store/Snippet.h"
#include "store/UsageRecord.h"
#include "transfer/TransferActions.h"
#include "widgets/ReadableIcon.h"

#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QSplitter>

namespace {

// Compared against the key passed in settingChanged, so evaluate() reruns only when debug mode
// itself changes.
const QString kDebugModeKey = QStringLiteral("HSDebugModeEnabled");

// QSet keeps no order, so "first" is whichever snippet values() happens to list first; an empty
// selection gives nullptr.
Snippet *firstSelected(const QSet<Snippet *> &selection)
{
    return selection.values().value(0);
}

// The standard editing items act on the text field with the focus. Their
// shortcuts are the fields' own: shown here, handled there.
void addTextEditingItem(QMenu *menu, const QString &iconName, const QString &title, QKeySequence::StandardKey key,
                        const char *slot)
{
    // The focus widget is looked up when the item fires, not when it is built, and the slot is
    // invoked by name; a focus widget without that slot makes invokeMethod return false, and
    // nothing happens.
    QAction *item = menu->addAction(ReadableIcon::of(NamedImages::menuIcon(iconName)), title, menu, [slot] {
        if (QWidget *focus = QApplication::focusWidget())
            QMetaObject::invokeMethod(focus, slot);
    });
    item->setShortcut(key);
    // With WidgetShortcut the action only responds while the menu widget has focus, so it does not
    // compete with the text field for the key press.
    item->setShortcutContext(Qt::WidgetShortcut);
}

} // namespace

// Parented to the window, so it lives exactly as long as the window's menus.
AppCommandsView::AppCommandsView(QMainWindow *window, Hooks hooks)
    : QObject(window)
    , m_window(window)
    , m_hooks(std::move(hooks))
    , m_checkForUpdatesViewModel(new CheckForUpdatesViewModel(this))
{
    // These calls must come before any evaluate(), which uses the items they store; the menu bar
    // shows the menus in the order called.
    addApplicationMenu();
    addFileMenu();
    addEditMenu();
    addFormatMenu();
    addViewMenu();
    addWindowMenu();
    addHelpMenu();

    NavigationModel &navigation = NavigationModel::shared();
    // Watches only the first selected snippet, and only its "formatted" key, so the Format menu
    // follows a type change of that snippet; the previous watch is dropped on each selection
    // change.
    connect(&navigation, &NavigationModel::selectedSnippetsChanged, this, [this] {
        disconnect(m_selectedTypeConnection);
        if (Snippet *first = firstSelected(NavigationModel::shared().selectedSnippets()))
            m_selectedTypeConnection = connectRecordValueChanged(first, this, [this](const QString &key) {
                if (key == QLatin1String("formatted"))
                    evaluate();
            });
        evaluate();
    });
    connect(&navigation, &NavigationModel::categorySelectionChanged, this, &AppCommandsView::evaluate);
    connect(&SettingsController::shared(), &SettingsController::settingChanged, this, [this](const QString &key) {
        if (key == kDebugModeKey)
            evaluate();
    });
    connect(m_checkForUpdatesViewModel, &CheckForUpdatesViewModel::canCheckForUpdatesChanged, this,
            &AppCommandsView::evaluate);
    // The statistics item also follows the saved time as it changes (see evaluate); the menu
    // decides again as it opens, for a record that was replaced meanwhile.
    connect(m_applicationMenu, &QMenu::aboutToShow, this, &AppCommandsView::evaluate);
    // Sets the initial state, since no signal has fired yet.
    evaluate();
}

// An empty iconName gives no icon. The connection's context is this, so the action stops calling
// back once this object is destroyed. The item is returned so that callers can add a shortcut or
// keep it for evaluate().
QAction *AppCommandsView::addItem(QMenu *menu, const QString &objectName, const QString &iconName, const QString &title,
                                  std::function<void()> action)
{
    QAction *item
        = menu->addAction(iconName.isEmpty() ? QIcon() : ReadableIcon::of(NamedImages::menuIcon(iconName)), title);
    item->setObjectName(objectName);
    connect(item, &QAction::triggered, this, [action = std::move(action)] { action(); });
    return item;
}

// True for an empty selection or an image snippet; items that work on snippet text use it to
// disable themselves.
bool AppCommandsView::selectionLacksText(const QSet<Snippet *> &selection)
{
    Snippet *first = firstSelected(selection);
    return !first || first->type() == SnippetType::image;
}

bool AppCommandsView::selectionIsFormatted(const QSet<Snippet *> &selection)
{
    Snippet *first = firstSelected(selection);
    return first && first->type() == SnippetType::formatted;
}

// Reads everything fresh on each call, from navigation, the current user record, the update view
// model and settings.
void AppCommandsView::evaluate()
{
    NavigationModel &navigation = NavigationModel::shared();
    const QSet<Snippet *> &selection = navigation.selectedSnippets();
    const std::optional<CategorySelection> category = navigation.categorySelection();
    const bool lacksText = selectionLacksText(selection);
    const bool formatted = selectionIsFormatted(selection);

    UsageRecord *user = PersistenceController::shared().currentUser();
    // A user with zero saved minutes, or no user at all, sees Statistics disabled.
    m_statistics->setEnabled(user && user->savedMinutes() > 0);
    // Re-subscribes only when the current user record changes; with no user the old subscription
    // is kept. The lambda holds a RecordPointer, so a record deleted later reads as empty and
    // disables the item instead of being dereferenced.
    if (user && m_watchedUser != user) {
        disconnect(m_watchedUserConnection);
        m_watchedUser = user;
        m_watchedUserConnection
            = connectRecordValueChanged(user, this, [this, record = RecordPointer<UsageRecord>(user)] {
                  m_statistics->setEnabled(record && record->savedMinutes() > 0);
              });
    }
    m_checkForUpdates->setEnabled(m_checkForUpdatesViewModel->canCheckForUpdates());

    // Snippet settings appears only with a selection; Folder settings only when a folder, rather
    // than another kind of category, is selected.
    m_snippetSettings->setVisible(!selection.isEmpty());
    m_folderSettings->setVisible(category && category->isFolder());
    m_insertMacroMenu->setEnabled(!lacksText);
    m_findWithinSnippet->setEnabled(!lacksText);
    // The whole Format menu is hidden unless the first selected snippet is formatted text.
    m_formatMenu->menuAction()->setVisible(formatted);
    m_editLink->setEnabled(formatted);

    // The check mark and icon both follow the stored setting, even when the change came from
    // elsewhere.
    const bool debugMode = SettingsController::shared().debugModeEnabled();
    m_debugMode->setChecked(debugMode);
    m_debugMode->setIcon(ReadableIcon::of(
        NamedImages::menuIcon(debugMode ? QStringLiteral("tools-report-bug") : QStringLiteral("debug-run"))));
    // Local data deletion is offered only in debug mode.
    m_deleteLocalData->setVisible(debugMode);
}

void AppCommandsView::addApplicationMenu()
{
    m_applicationMenu = m_window->menuBar()->addMenu(tr("&Zorvan Scrivel"));
    m_applicationMenu->setObjectName(QStringLiteral("applicationMenu"));
    m_applicationMenu->setToolTipsVisible(true);
    const QString name = AppDescription::current().appName();
    addItem(m_applicationMenu, QStringLiteral("aboutAction"), QStringLiteral("help-about"), tr("About %1").arg(name),
            [this] {
                // Each hook may be empty; an empty hook makes the item do nothing.
                if (m_hooks.showAbout)
                    m_hooks.showAbout();
            });
    m_statistics = addItem(m_applicationMenu, QStringLiteral("statisticsAction"), QStringLiteral("office-chart-bar"),
                           tr("Statistics…"), [this] {
                               if (m_hooks.showStatistics)
                                   m_hooks.showStatistics();
                           });
    m_applicationMenu->addSeparator();
    m_checkForUpdates
        = addItem(m_applicationMenu, QStringLiteral("checkForUpdatesAction"), QStringLiteral("system-software-update"),
                  tr("Check for Updates…"), [this] { m_checkForUpdatesViewModel->checkForUpdates(); });
    // Where the updates come from elsewhere, the item says so.
    m_checkForUpdates->setToolTip(m_checkForUpdatesViewModel->noCheckExplanation());
    // The tooltip and the status tip carry the same explanation; they are set once, at build time.
    m_checkForUpdates->setStatusTip(m_checkForUpdatesViewModel->noCheckExplanation());
    m_applicationMenu->addSeparator();
    QAction *settings = addItem(m_applicationMenu, QStringLiteral("settingsAction"),
                                QStringLiteral("preferences-system"), tr("Settings…"), [this] {
                                    if (m_hooks.openSettings)
                                        m_hooks.openSettings();
                                });
    // The application supplies its own settings shortcut, not a standard key.
    settings->setShortcut(ZorvanScrivelApp::settingsShortcut());
    m_applicationMenu->addSeparator();
    QAction *quit = addItem(m_applicationMenu, QStringLiteral("quitAction"), QStringLiteral("application-exit"),
                            tr("Quit"), [this] {
                                if (m_hooks.closeSheetsAndTerminate)
                                    m_hooks.closeSheetsAndTerminate();
                            });
    // Ctrl+Q still goes through the hook, so open sheets are closed before the application ends.
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void AppCommandsView::addFileMenu()
{
    m_fileMenu = m_window->menuBar()->addMenu(tr("&File"));
    m_fileMenu->setObjectName(QStringLiteral("fileMenu"));
    // Needed for the tooltip on Remove All Duplicates.
    m_fileMenu->setToolTipsVisible(true);
    // The main window's own Ctrl+N action, so that one shortcut has one owner.
    QAction *newSnippet = m_window->findChild<QAction *>(QStringLiteral("newSnippetAction"));
    // Only when the window has no such action is a new one made and given the standard New
    // shortcut.
    if (!newSnippet) {
        newSnippet = NewSnippetButton::makeAction(m_window);
        newSnippet->setShortcut(QKeySequence::New);
    }
    // Sets the icon on the shared action, so the window's own use of it shows the same icon.
    newSnippet->setIcon(ReadableIcon::of(NamedImages::menuIcon(QStringLiteral("document-new"))));
    m_fileMenu->addAction(newSnippet);
    QAction *addFolder = addItem(m_fileMenu, QStringLiteral("addFolderAction"), QStringLiteral("folder-new"),
                                 tr("Add Folder"), [] { LibraryCommands::addFolder(); });
    addFolder->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    QAction *import = TransferActions::makeImportAction(m_fileMenu);
    import->setShortcut(QKeySequence::Open);
    m_fileMenu->addAction(import);
    m_fileMenu->addMenu(TransferActions::makeExportMenu(m_fileMenu));
    m_fileMenu->addSeparator();
    QAction *duplicate
        = addItem(m_fileMenu, QStringLiteral("duplicateAction"), QStringLiteral("edit-copy"), tr("Duplicate"), [] {
              // LibraryCommands::ordered gives a sequence from the unordered set before the
              // duplicates are made.
              LibraryCommands::duplicate(LibraryCommands::ordered(NavigationModel::shared().selectedSnippets()));
          });
    duplicate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    QAction *removeDuplicates = addItem(m_fileMenu, QStringLiteral("removeAllDuplicatesAction"), QString(),
                                        tr("Remove All Duplicates"), [] { LibraryCommands::removeAllDuplicates(); });
    // Set after addItem, because this icon has no theme name to pass.
    removeDuplicates->setIcon(NamedImages::documentOnDocumentBadgeMinus());
    removeDuplicates->setToolTip(tr("Moves copies with the same snippet content to the trash folder."));
    QAction *find = addItem(m_fileMenu, QStringLiteral("findAction"), QStringLiteral("edit-find"), tr("Find"),
                            [this] { findInToolbarSearchField(); });
    find->setShortcut(QKeySequence::Find);
    m_fileMenu->addSeparator();
    QAction *print = TransferActions::makePrintAction(m_fileMenu);
    // The transfer print action's text is replaced in the menu.
    print->setText(tr("Print"));
    m_fileMenu->addAction(print);
}

void AppCommandsView::addEditMenu()
{
    m_editMenu = m_window->menuBar()->addMenu(tr("&Edit"));
    m_editMenu->setObjectName(QStringLiteral("editMenu"));
    // Each editing item forwards to the slot of the same name on the focused widget.
    addTextEditingItem(m_editMenu, QStringLiteral("edit-undo"), tr("Undo"), QKeySequence::Undo, "undo");
    addTextEditingItem(m_editMenu, QStringLiteral("edit-redo"), tr("Redo"), QKeySequence::Redo, "redo");
    m_editMenu->addSeparator();
    addTextEditingItem(m_editMenu, QStringLiteral("edit-cut"), tr("Cut"), QKeySequence::Cut, "cut");
    addTextEditingItem(m_editMenu, QStringLiteral("edit-copy"), tr("Copy"), QKeySequence::Copy, "copy");
    addTextEditingItem(m_editMenu, QStringLiteral("edit-paste"), tr("Paste"), QKeySequence::Paste, "paste");
    addTextEditingItem(m_editMenu, QStringLiteral("edit-select-all"), tr("Select All"), QKeySequence::SelectAll,
                       "selectAll");
    m_editMenu->addSeparator();
    m_snippetSettings = addItem(m_editMenu, QStringLiteral("snippetSettingsAction"), QStringLiteral("configure"),
                                tr("Snippet Settings…"), [] {
                                    const QSet<Snippet *> &selection = NavigationModel::shared().selectedSnippets();
                                    // The item is hidden with an empty selection, and then
                                    // firstSelected would give nullptr.
                                    LibraryCommands::showSnippetSettings(firstSelected(selection));
                                });
    m_folderSettings
        = addItem(m_editMenu, QStringLiteral("folderSettingsAction"), QString(), tr("Folder settings…"), [] {
              const std::optional<CategorySelection> category = NavigationModel::shared().categorySelection();
              // Checked again when triggered, because the folder selection may have changed since
              // evaluate().
              if (category && category->isFolder())
                  LibraryCommands::showFolderSettings(category->folder);
          });
    m_editMenu->addSeparator();
    // A submenu that acts on the snippet text; evaluate() disables it for image snippets and empty
    // selections.
    m_insertMacroMenu = new MacroInsertionMenuView(m_editMenu);
    m_editMenu->addMenu(m_insertMacroMenu);
    m_findWithinSnippet = addItem(m_editMenu, QStringLiteral("findWithinSnippetAction"), QStringLiteral("edit-find"),
                                  tr("Find within snippet…"), [this] { showFindWithinSnippet(); });
    m_findWithinSnippet->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
}

void AppCommandsView::addFormatMenu()
{
    // Each Format item acts on this shared view model; the lambdas capture it by reference, so it
    // must outlive the menu.
    TextEditorViewModel &text = TextEditorViewModel::shared();
    m_formatMenu = m_window->menuBar()->addMenu(tr("F&ormat"));
    m_formatMenu->setObjectName(QStringLiteral("formatMenu"));
    QMenu *font = m_formatMenu->addMenu(tr("Font"));
    font->setObjectName(QStringLiteral("fontMenu"));
    // An empty QKeySequence, as given for Strikethrough and Colors, leaves the item without a
    // shortcut.
    const auto addFontItem = [this, font](const QString &objectName, const QString &icon, const QString &title,
                                          const QKeySequence &shortcut, std::function<void()> action) {
        addItem(font, objectName, icon, title, std::move(action))->setShortcut(shortcut);
    };
    addFontItem(QStringLiteral("boldAction"), QStringLiteral("format-text-bold"), tr("Bold"), QKeySequence::Bold,
                [&text] { text.toggleFontTrait(FontTrait::bold); });
    addFontItem(QStringLiteral("italicAction"), QStringLiteral("format-text-italic"), tr("Italic"),
                QKeySequence::Italic, [&text] { text.toggleFontTrait(FontTrait::italic); });
    addFontItem(QStringLiteral("underlineAction"), QStringLiteral("format-text-underline"), tr("Underline"),
                QKeySequence::Underline, [&text] { text.toggleUnderline(); });
    addFontItem(QStringLiteral("strikethroughAction"), QStringLiteral("format-text-strikethrough"), tr("Strikethrough"),
                {}, [&text] { text.toggleStrikethrough(); });
    font->addSeparator();
    addFontItem(QStringLiteral("biggerAction"), QStringLiteral("format-font-size-more"), tr("Bigger"),
                QKeySequence(Qt::CTRL | Qt::Key_Plus), [&text] { text.setFontSize(text.fontSize() + 1); });
    addFontItem(QStringLiteral("smallerAction"), QStringLiteral("format-font-size-less"), tr("Smaller"),
                QKeySequence(Qt::CTRL | Qt::Key_Minus),
                [&text] { text.setFontSize(std::max(1.0, text.fontSize() - 1)); });
    font->addSeparator();
    addFontItem(QStringLiteral("colorsAction"), QStringLiteral("format-text-color"), tr("Show Colors…"), {},
                [this, &text] {
                    const QColor color = QColorDialog::getColor(text.textColor(), m_window, tr("Colors"));
                    // getColor returns an invalid colour when the dialog is cancelled, so nothing
                    // is applied.
                    if (color.isValid())
                        text.applyTextColor(color);
                });

    QMenu *alignment = m_formatMenu->addMenu(tr("Text"));
    alignment->setObjectName(QStringLiteral("textMenu"));
    // Titles are marked with QT_TR_NOOP and translated by tr() in the loop, both in this class's
    // context.
    const std::array<std::tuple<const char *, const char *, const char *, Qt::Alignment>, 4> alignments{{
        {"alignLeftAction", "format-justify-left", QT_TR_NOOP("Align Left"), Qt::AlignLeft},
        {"alignCenterAction", "format-justify-center", QT_TR_NOOP("Center"), Qt::AlignHCenter},
        {"justifyAction", "format-justify-fill", QT_TR_NOOP("Justify"), Qt::AlignJustify},
        {"alignRightAction", "format-justify-right", QT_TR_NOOP("Align Right"), Qt::AlignRight},
    }};
    for (const auto &[name, icon, title, value] : alignments) {
        // Copied into a plain local so that the lambda holds its own copy of the alignment value.
        const Qt::Alignment chosen = value;
        addItem(alignment, QString::fromLatin1(name), QString::fromLatin1(icon), tr(title),
                [&text, chosen] { text.setTextAlignment(chosen); });
    }
    m_formatMenu->addSeparator();
    m_editLink
        = addItem(m_formatMenu, QStringLiteral("editLinkAction"), QStringLiteral("insert-link"), tr("Add or edit Link"),
                  [this, &text] { SnippetTextStyleFormatEditorBar::editLink(text, m_window); });
    m_editLink->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
}

void AppCommandsView::addViewMenu()
{
    m_viewMenu = m_window->menuBar()->addMenu(tr("&View"));
    m_viewMenu->setObjectName(QStringLiteral("viewMenu"));
    QAction *sidebar = addItem(m_viewMenu, QStringLiteral("toggleSidebarAction"), QStringLiteral("sidebar-show"),
                               tr("Toggle Sidebar"), [this] { toggleSidebar(); });
    sidebar->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    m_viewMenu->addSeparator();
    // The remaining view options come from ViewOptionsMenu, after the separator.
    ViewOptionsMenu::addItems(m_viewMenu);
}

void AppCommandsView::addWindowMenu()
{
    m_windowMenu = m_window->menuBar()->addMenu(tr("&Window"));
    m_windowMenu->setObjectName(QStringLiteral("windowMenu"));
    // Without an icon: at menu size the window symbol reads as an empty box.
    addItem(m_windowMenu, QStringLiteral("snippetEditorWindowAction"), QString(), tr("Snippet Editor"), [] {
        // There may be no editor window; then the item does nothing.
        QWidget *editor = WindowsAndViewsManager::shared().editorWindow();
        if (!editor)
            return;
        // Showing, raising and activating together bring the editor in front and give it keyboard
        // focus, even if it was hidden or behind others.
        editor->show();
        editor->raise();
        editor->activateWindow();
    });
    m_windowMenu->addSeparator();
    QAction *close = addItem(m_windowMenu, QStringLiteral("closeWindowAction"), QString(), tr("Close Window"),
                             [this] { m_window->close(); });
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
}

void AppCommandsView::addHelpMenu()
{
    m_helpMenu = m_window->menuBar()->addMenu(tr("&Help"));
    m_helpMenu->setObjectName(QStringLiteral("helpMenu"));
    m_helpMenu->setToolTipsVisible(true);
    m_debugMode = addItem(m_helpMenu, QStringLiteral("debugModeAction"), QString(), tr("Debug Mode"),
                          [this] { SettingsController::shared().setDebugModeEnabled(m_debugMode->isChecked()); });
    m_debugMode->setCheckable(true);
    // Shown with its check mark, not as a frame around its icon.
    m_debugMode->setIconVisibleInMenu(false);
    m_helpMenu->addMenu(new SettingsExportMenu(m_helpMenu));
    m_deleteLocalData = addItem(
        m_helpMenu, QStringLiteral("deleteLocalDataAction"), QStringLiteral("dialog-warning"), tr("Delete local data"),
        [this] { LocalDataDeletion::run(LocalDataDeletion::Environment::system(m_hooks.terminateWithoutSaving)); });
    m_deleteLocalData->setToolTip(tr("Hold down the Shift key while selecting this action to confirm that you really "
                                     "want to delete your local data. A backup of the data will be placed on your "
                                     "Desktop."));
    // The application's own help item, after the debug items.
    m_helpMenu->addSeparator();
    QAction *help = addItem(m_helpMenu, QStringLiteral("helpAction"), QStringLiteral("help-contents"),
                            tr("Zorvan Scrivel Help"), [] { HelpBook::openAt({}); });
    help->setShortcut(QKeySequence::HelpContents);
}

void AppCommandsView::findInToolbarSearchField()
{
    // Searches the active window, which need not be the menu's own window; with no active window
    // nothing happens.
    QWidget *window = QApplication::activeWindow();
    if (!window)
        return;
    auto *field = window->findChild<QLineEdit *>(QStringLiteral("snippetListSearchField"));
    // A missing or hidden field is ignored rather than shown.
    if (!field || !field->isVisible())
        return;
    field->setFocus(Qt::ShortcutFocusReason);
    // Selecting the existing text lets the next keystrokes replace the previous search.
    field->selectAll();
}

void AppCommandsView::showFindWithinSnippet()
{
    // With no snippet editor text view, no bar is made.
    QTextEdit *textView = WindowsAndViewsManager::shared().snippetEditorTextView();
    if (!textView)
        return;
    FindWithinSnippetBar *bar = m_findBar.data();
    // The bar is made once, tied to the text view of that moment, and reused while m_findBar still
    // holds it.
    if (!bar) {
        bar = new FindWithinSnippetBar(textView, m_window);
        m_findBar = bar;
    }
    bar->show();
    bar->raise();
    bar->activateWindow();
    // Focusing and selecting the search text each time lets a new search be typed at once.
    bar->searchField()->setFocus();
    bar->searchField()->selectAll();
}

void AppCommandsView::toggleSidebar()
{
    auto *mainView = qobject_cast<SnippetEditorMainView *>(m_window->centralWidget());
    // Does nothing unless the central widget is the main view and its splitter has at least one
    // pane.
    if (!mainView || !mainView->splitter() || mainView->splitter()->count() == 0)
        return;
    // The splitter's first pane is the one treated as the sidebar; toggling flips its visibility.
    QWidget *sidebar = mainView->splitter()->widget(0);
    sidebar->setVisible(!sidebar->isVisible());
}
