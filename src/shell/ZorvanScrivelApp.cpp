/*
 * Builds and shows the application's windows in answer to the shared navigation model, settings
 * and activation: each navigation flag that turns true opens its window or alert, and the handler
 * sets the flag back to false so the next request signals again. The main window is built once by
 * ensureMainWindow, filled from m_contents, registered with WindowsAndViewsManager and watched
 * here, so that each show runs mainWindowAppeared and each hide stores its geometry. The welcome
 * and settings windows are likewise built on first use and kept for reuse, while the statistics
 * sheet and the folder deletion alert are window-modal over the main window and delete themselves
 * on close.
 */
#include "shell/ZorvanScrivelApp.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "shell/AppDelegate.h"
#include "shell/ApplicationActivation.h"
#include "shell/BackgroundWindowDrag.h"
#include "shell/ClosingKeys.h"
#include "shell/EveryWindowShortcut.h"
#include "shell/FloatingPanel.h"
#include "shell/NavigationModel.h"
#include "shell/ScreenFit.h"
#include "shell/ShellStore.h"
#include "shell/WindowsAndViewsManager.h"
#include "store/SettingsController.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Compared with the key of each settingChanged signal to react to the debug mode setting.
const QString kDebugModeKey = QStringLiteral("HSDebugModeEnabled");
constexpr auto kMainWindowGeometryKey = "SnippetEditorWindowGeometry";
// The first-run size, shrunk on screens smaller than it.
constexpr QSize kMainWindowDefaultSize(1150, 700);

// Always centres on the primary screen; without one the window stays where it is.
void centreOnScreen(QWidget *window)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    window->move(available.center() - QPoint(window->width() / 2, window->height() / 2));
}

// A missing factory or one that answers null gives an empty widget, so the window still has
// content.
QWidget *contentOrEmpty(const std::function<QWidget *()> &factory)
{
    QWidget *content = factory ? factory() : nullptr;
    return content ? content : new QWidget();
}

} // namespace

ZorvanScrivelApp::ZorvanScrivelApp(QObject *parent)
    : QObject(parent)
    , m_delegate(new AppDelegate(this))
{
    // Answers true only when Quit anyway was clicked; Cancel or dismissing the alert answer false.
    m_delegate->setQuitAnywayQuestion([](const QString &message, const QString &informative) {
        QMessageBox alert(QMessageBox::Warning, QApplication::applicationDisplayName(), message);
        alert.setInformativeText(informative);
        QPushButton *quitAnyway = alert.addButton(tr("Quit anyway"), QMessageBox::DestructiveRole);
        alert.addButton(tr("Cancel"), QMessageBox::RejectRole);
        alert.exec();
        return alert.clickedButton() == quitAnyway;
    });

    NavigationModel &navigation = NavigationModel::shared();
    // Only a change to true acts; the false the handler sets back afterwards is ignored here.
    connect(&navigation, &NavigationModel::openEditorWindowChanged, this, [this](bool open) {
        if (open)
            openEditorWindow();
    });
    connect(&navigation, &NavigationModel::openWelcomeWindowChanged, this, [this](bool open) {
        if (open)
            openWelcomeWindow();
    });
    connect(&navigation, &NavigationModel::showCategoryDeletionAlertChanged, this, [this](bool show) {
        if (show)
            showCategoryDeletionAlert();
    });
    connect(&SettingsController::shared(), &SettingsController::settingChanged, this, [this](const QString &key) {
        if (key == kDebugModeKey)
            debugModeChanged();
    });
    connect(&ApplicationActivation::shared(), &ApplicationActivation::terminationRequested, m_delegate,
            &AppDelegate::terminate);
    // Ctrl+Comma, from settingsShortcut(), opens the settings window.
    new EveryWindowShortcut(
        settingsShortcut(), [this] { openSettingsWindow(); }, this);

    // The auxiliary window of the other desktop's scenes: handed over and closed at once.
    auto *auxiliary = new QWidget();
    auxiliary->setObjectName(QString::fromLatin1(kAuxiliaryWindowIdentifier));
    // setFakeWorkaroundWindow closes the window and schedules its deletion at once.
    WindowsAndViewsManager::shared().setFakeWorkaroundWindow(auxiliary);
}

ZorvanScrivelApp::~ZorvanScrivelApp()
{
    // A window in its destructor still sends events, and by then it is no
    // longer the type the filter's pointers name.
    if (QMainWindow *window = m_mainWindow) {
        window->removeEventFilter(this);
        // Quitting with the window open keeps where it is.
        if (window->isVisible())
            saveMainWindowGeometry();
    }
    // A hidden main window already stored its geometry on its Hide event, so only a visible one is
    // saved above.
    delete m_mainWindow;
    delete m_welcomeWindow;
    delete m_settingsWindow;
}

QMainWindow *ZorvanScrivelApp::mainWindow() const
{
    return m_mainWindow;
}

QMainWindow *ZorvanScrivelApp::ensureMainWindow()
{
    if (m_mainWindow)
        return m_mainWindow;
    m_mainWindow = new QMainWindow();
    m_mainWindow->setObjectName(QString::fromLatin1(kMainWindowIdentifier));
    m_mainWindow->setWindowTitle(tr("Snippet Editor"));
    // No minimum of its own: the window's layout keeps it as large as the
    // columns need, and the columns fit a 1024 × 768 screen.
    m_mainWindow->setCentralWidget(contentOrEmpty(m_contents.mainWindow));
    // The main menu factory, when set, receives the new window.
    if (m_contents.mainMenu)
        m_contents.mainMenu(m_mainWindow);
    restoreMainWindowGeometry();
    m_mainWindow->installEventFilter(this);
    // Once registered, its closing hides the application and closes the settings and import
    // windows through the manager's event filter.
    WindowsAndViewsManager::shared().setEditorWindow(m_mainWindow);
    return m_mainWindow;
}

// Where the user left it; the first time a good size in the middle of the screen.
void ZorvanScrivelApp::restoreMainWindowGeometry()
{
    QMainWindow *window = m_mainWindow;
    if (!window)
        return;
    const std::optional<QByteArray> saved
        = SettingsController::standardDefaults().dataValue(QString::fromLatin1(kMainWindowGeometryKey));
    // restoreGeometry can fail on saved data it can't read; then the default size is used.
    if (saved && window->restoreGeometry(*saved)) {
        // The screen may be smaller than the one it was left on.
        keepWithinScreen(window);
        return;
    }
    QSize size = kMainWindowDefaultSize;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    window->resize(size.expandedTo(window->minimumSize()));
    centreOnScreen(window);
}

void ZorvanScrivelApp::saveMainWindowGeometry()
{
    QMainWindow *window = m_mainWindow;
    if (!window)
        return;
    SettingsController::standardDefaults().setValue(QString::fromLatin1(kMainWindowGeometryKey),
                                                    window->saveGeometry());
}

void ZorvanScrivelApp::openEditorWindow()
{
    WindowsAndViewsManager &windows = WindowsAndViewsManager::shared();
    // An open fill-in panel is closed before the main window comes forward.
    windows.closeTextReplacementWindow();
    ApplicationActivation::shared().showWindow(ensureMainWindow());
    // Reset so that the next request to open changes the flag and signals again.
    NavigationModel::shared().setOpenEditorWindow(false);
}

void ZorvanScrivelApp::openWelcomeWindow()
{
    if (!m_welcomeWindow) {
        // Only a title and a close button: the customize hint drops the other title bar buttons.
        m_welcomeWindow = new QWidget(
            nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        m_welcomeWindow->setObjectName(QString::fromLatin1(kWelcomeWindowIdentifier));
        m_welcomeWindow->setWindowTitle(tr("Welcome"));
        auto *layout = new QVBoxLayout(m_welcomeWindow);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(contentOrEmpty(m_contents.welcome));
        m_welcomeWindow->setFixedSize(600, 610);
        // It moves by dragging its background.
        new BackgroundWindowDrag(m_welcomeWindow);
        centreOnScreen(m_welcomeWindow);
    }
    ApplicationActivation::shared().showWindow(m_welcomeWindow);
    NavigationModel::shared().setOpenWelcomeWindow(false);
}

void ZorvanScrivelApp::openSettingsWindow()
{
    if (!m_settingsWindow) {
        m_settingsWindow = new QWidget(nullptr, Qt::Window);
        m_settingsWindow->setObjectName(QString::fromLatin1(kSettingsWindowIdentifier));
        m_settingsWindow->setWindowTitle(tr("Settings"));
        auto *layout = new QVBoxLayout(m_settingsWindow);
        layout->setContentsMargins(0, 0, 0, 0);
        QWidget *content = contentOrEmpty(m_contents.settings);
        layout->addWidget(content);
        m_settingsWindow->setFixedWidth(600);
        m_settingsWindow->setMaximumHeight(820);
        // Height follows the content's size hint within 1 to 820: a hint of 950 gives 820, a hint
        // of 0 gives 1.
        m_settingsWindow->resize(600, qMin(820, qMax(content->sizeHint().height(), 1)));
        closeWithKeys(m_settingsWindow);
        // Registering lets the manager's closeAllWindows close it along with the main window.
        WindowsAndViewsManager::shared().setSettingsWindow(m_settingsWindow);
        // With its title bar, wholly on a small screen too.
        fitWithinScreen(m_settingsWindow);
    }
    ApplicationActivation::shared().showWindow(m_settingsWindow);
}

void ZorvanScrivelApp::setShowStatistics(bool show)
{
    // The same value does nothing; false only records the value, and true builds a new sheet,
    // building the main window first if needed.
    if (show == m_showStatistics)
        return;
    m_showStatistics = show;
    if (!show)
        return;
    auto *sheet = new QDialog(ensureMainWindow());
    sheet->setObjectName(QStringLiteral("statisticsSheet"));
    sheet->setWindowTitle(tr("Statistics"));
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(sheet);
    layout->addWidget(contentOrEmpty(m_contents.statistics));
    sheet->setMaximumWidth(300);
    // The flag follows the sheet's closing, so a later true opens a new one.
    connect(sheet, &QDialog::finished, this, [this] { m_showStatistics = false; });
    sheet->open();
}

void ZorvanScrivelApp::mainWindowAppeared()
{
    NavigationModel &navigation = NavigationModel::shared();
    navigation.restoreSelectionIfInitiating();
    navigation.makeSnippetFromClipboardIfRequested();
    // Runs on each show of the main window; after the delay, a version containing beta, in any
    // case, is added to the title.
    QTimer::singleShot(kBetaMarkingDelayMs, this, [this] {
        const QString marking = betaMarking(QCoreApplication::applicationVersion());
        // Nothing changes for a version without beta or without a main window.
        if (marking.isEmpty() || !m_mainWindow)
            return;
        m_isBetaString = marking;
        m_mainWindow->setWindowTitle(tr("Snippet Editor") + QStringLiteral(" — ") + marking);
    });
}

QKeySequence ZorvanScrivelApp::settingsShortcut()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Comma);
}

QString ZorvanScrivelApp::betaMarking(const QString &version)
{
    // Example: "2.1 Beta 3" gives "Version 2.1 Beta 3"; "2.1" gives an empty string.
    if (!version.toLower().contains(QStringLiteral("beta")))
        return {};
    return QStringLiteral("Version ") + version;
}

QString ZorvanScrivelApp::deletionAlertTitle(const QString &folderTitle)
{
    // The folder's title is quoted with the current locale's quotation marks.
    return tr("Do you really want to delete %1 ?").arg(QLocale().quoteString(folderTitle));
}

QString ZorvanScrivelApp::deletionAlertMessage(int snippetCount)
{
    // No text for an empty folder, so its alert has no informative line.
    if (snippetCount < 1)
        return {};
    return tr("All snippets will be moved to %1.").arg(QLocale().quoteString(title(CategoryType::Trash)));
}

void ZorvanScrivelApp::showCategoryDeletionAlert()
{
    NavigationModel &navigation = NavigationModel::shared();
    Category *folder = navigation.categoryBeingDeleted();
    ShellStore &store = ShellStore::current();
    // Without a folder being deleted the alert still shows, with an empty title and no informative
    // text.
    const QString folderTitle = folder ? store.title(folder) : QString();
    const int count = folder ? static_cast<int>(store.snippets(folder).size()) : 0;

    auto *alert = new QMessageBox(QMessageBox::Warning, QApplication::applicationDisplayName(),
                                  deletionAlertTitle(folderTitle), QMessageBox::NoButton, ensureMainWindow());
    alert->setInformativeText(deletionAlertMessage(count));
    QPushButton *deleteButton = alert->addButton(tr("Delete"), QMessageBox::DestructiveRole);
    alert->addButton(QMessageBox::Cancel);
    alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // The deletion runs only on the Delete button; the flag is reset for either answer so a later
    // request shows a new alert.
    connect(alert, &QMessageBox::finished, this, [alert, deleteButton] {
        NavigationModel &model = NavigationModel::shared();
        if (alert->clickedButton() == deleteButton)
            model.deleteCategoryBeingDeleted();
        model.setShowCategoryDeletionAlert(false);
    });
    alert->open();
}

void ZorvanScrivelApp::debugModeChanged()
{
    const bool enabled = SettingsController::shared().debugModeEnabled();
    // Log's debug mode follows the setting both ways; redirecting to the file needs the setting on
    // and a main window.
    Log::setDebugMode(enabled);
    if (!enabled || !m_mainWindow)
        return;
    Log::line(QStringLiteral("The Zorvan Scrivel log can now be found here: %1").arg(Paths::logFilePath()));
    // When the file can't be opened, logging goes on where it went before.
    Log::redirectToLogFile();
}

bool ZorvanScrivelApp::eventFilter(QObject *watched, QEvent *event)
{
    // Each show of the main window runs mainWindowAppeared and each hide stores its geometry;
    // events are passed on unchanged.
    if (watched == m_mainWindow && event->type() == QEvent::Show)
        mainWindowAppeared();
    if (watched == m_mainWindow && event->type() == QEvent::Hide)
        saveMainWindowGeometry();
    return QObject::eventFilter(watched, event);
}
