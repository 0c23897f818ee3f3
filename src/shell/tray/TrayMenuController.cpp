#include "shell/tray/TrayMenuController.h"

#include "platform/Log.h"
#include "shell/NamedAssets.h"
#include "shell/tray/MenuBesideIcon.h"
#include "shell/tray/MenuInputGrab.h"
#include "shell/tray/TrayMenu.h"
#include "shell/tray/TrayIconTip.h"
#include "shell/tray/NewSnippetFromSelection.h"
#include "shell/tray/SnippetMenuItemView.h"
#include "shell/tray/StatusMenuHost.h"
#include "shell/tray/StatusMenuSnippetSource.h"
#include "shell/tray/TrayMessage.h"
#include "store/LegacySettingsController.h"
#include "store/SettingsController.h"
#include "typing/PasteController.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidgetAction>

#include <algorithm>

namespace {

constexpr auto tagProperty = "zsMenuTag";
constexpr auto objectIDProperty = "zsObjectID";
// Set on a Most Popular entry once its text has been read for its tooltip.
constexpr auto textReadProperty = "zsTextRead";
constexpr int popUpDelayMs = 50;
constexpr int focusDelayMs = 100;
constexpr int flashMs = 200;
constexpr int trayClickDelayMs = 10;
constexpr int highlightedIconSize = 64;

QAction *tagged(QAction *action, int tag)
{
    action->setProperty(tagProperty, tag);
    return action;
}

QString menuText(const QString &text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&")).replace(QLatin1Char('\t'), QLatin1Char(' '));
}

QIcon themeIcon(const char *name)
{
    return NamedImages::menuIcon(QString::fromLatin1(name));
}

// The tray icon on the desktop's highlight, as a pressed button shows it
// while its menu is open.
QIcon highlightedIcon(const QIcon &icon)
{
    QPixmap pixmap(highlightedIconSize, highlightedIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QGuiApplication::palette().color(QPalette::Highlight));
    const qreal radius = highlightedIconSize / 6.0;
    painter.drawRoundedRect(QRectF(pixmap.rect()), radius, radius);
    const int inset = highlightedIconSize / 8;
    icon.paint(&painter, pixmap.rect().adjusted(inset, inset, -inset, -inset));
    painter.end();
    return QIcon(pixmap);
}

QIcon groupIcon(const QString &typeSymbolName)
{
    return NamedImages::menuIcon(typeSymbolName);
}

// Drawn for the menu's screen: a finer picture would only be scaled down when shown.
QPixmap entryPicture(const SnippetMenuItemView &view, const QMenu &menu)
{
    return QPixmap::fromImage(view.render(std::max<qreal>(1, menu.devicePixelRatioF())));
}

} // namespace

TrayMenuController::TrayMenuController(std::shared_ptr<StatusMenuSnippetSource> source,
                                                                       QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_statusIcon(NamedImages::statusbarZorvan())
    , m_hollowStatusIcon(NamedImages::statusbarZorvanHollowed())
    , m_popularMenu(std::make_unique<TrayMenu>())
{
    m_popularMenu->installEventFilter(this);
    connect(m_popularMenu.get(), &QMenu::aboutToShow, this, &TrayMenuController::drawPopularPictures);
    // A Most Popular entry's text is read as it is highlighted, before its tooltip shows.
    connect(m_popularMenu.get(), &QMenu::hovered, this, [this](QAction *entry) {
        if (!m_source || entry->property(textReadProperty).toBool())
            return;
        entry->setProperty(textReadProperty, true);
        if (const QString text = m_source->contentString(entry->property(objectIDProperty).toString()); !text.isEmpty())
            entry->setToolTip(text);
    });
    connect(&SettingsController::shared(), &SettingsController::settingChanged, this, [this](const QString &key) {
        if (key == QLatin1String("ShowZSInMenuBar"))
            setUpStatusItem();
    });
    makeSnippetsMenu();
    setUpStatusItem();
}

TrayMenuController::~TrayMenuController() = default;

int TrayMenuController::tag(const QAction *action)
{
    return action ? action->property(tagProperty).toInt() : 0;
}

QMenu *TrayMenuController::snippetsMenu()
{
    return m_snippetsMenu.get();
}

void TrayMenuController::makeSnippetsMenu()
{
    m_snippetsMenu = std::make_unique<TrayMenu>();
    m_snippetsMenu->installEventFilter(this);
    // Its window (with the application's icon set on it) is made once the
    // event loop runs, so that the first opening has no window to make.
    QTimer::singleShot(0, m_snippetsMenu.get(), [menu = m_snippetsMenu.get()] { menu->winId(); });
    new MenuInputGrab(m_snippetsMenu.get());
    connect(m_snippetsMenu.get(), &QMenu::aboutToShow, this, &TrayMenuController::snippetsMenuWillOpen);
    connect(m_snippetsMenu.get(), &QMenu::aboutToHide, this, &TrayMenuController::snippetsMenuDidClose);
    // Coming back to the search row (pointer or arrows) puts the typing back in the field.
    // (Only the focus: making the row active again would announce it again.)
    connect(m_snippetsMenu.get(), &QMenu::hovered, this, [this](QAction *entry) {
        if (entry == m_searchRow && !m_searchTextField->hasFocus())
            m_searchTextField->setFocus(Qt::PopupFocusReason);
    });

    tagged(m_snippetsMenu->addSeparator(), fixedEntryTag);
    QAction *quit
        = tagged(m_snippetsMenu->addAction(themeIcon("application-exit"), tr("Quit Zorvan Scrivel")), fixedEntryTag);
    connect(quit, &QAction::triggered, this, [] { StatusMenuHost::current().quit(); });
    makeSearchRow();
}

void TrayMenuController::makeSearchRow()
{
    m_searchRow = new QWidgetAction(m_snippetsMenu.get());
    tagged(m_searchRow, searchRowTag);
    m_searchTextField = new QLineEdit;
    m_searchTextField->setPlaceholderText(tr("Search Snippets"));
    m_searchTextField->setClearButtonEnabled(true);
    m_searchTextField->setMinimumWidth(300);
    m_searchTextField->installEventFilter(this);
    auto *searchRow = new QWidget;
    auto *searchRowLayout = new QHBoxLayout(searchRow);
    searchRowLayout->setContentsMargins(0, 0, 0, 0);
    searchRowLayout->addWidget(m_searchTextField);
    m_searchRow->setDefaultWidget(searchRow);
    // An emptied field shows the unsearched menu again.
    connect(m_searchTextField, &QLineEdit::textEdited, this, [this](const QString &text) {
        setSearchString(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
    });

    m_searchSeparator = tagged(new QAction(m_snippetsMenu.get()), searchSeparatorTag);
    m_searchSeparator->setSeparator(true);
    m_searchSeparator->setEnabled(false);
    m_searchSeparator2 = tagged(new QAction(m_snippetsMenu.get()), searchSeparator2Tag);
    m_searchSeparator2->setSeparator(true);
    m_searchSeparator2->setEnabled(false);
    m_popularSnippetsMenuItem = tagged(new QAction(themeIcon("starred"),
                                                   //: Title of category with the most popular snippets
                                                   tr("Most Popular"), m_snippetsMenu.get()),
                                       fixedEntryTag);
    m_snippetMenuItemNoResults = tagged(new QAction(tr("No snippets found"), m_snippetsMenu.get()), resultEntryTag);
    m_snippetMenuItemNoResults->setEnabled(false);
}

void TrayMenuController::setUpMenus()
{
    if (m_showSnippetEditorWindow)
        return;
    QMenu *menu = m_snippetsMenu.get();
    const auto insertAt = [menu](int index, QAction *action) {
        const QList<QAction *> actions = menu->actions();
        menu->insertAction(index < actions.size() ? actions.at(index) : nullptr, action);
    };

    m_showSnippetEditorWindow = tagged(new QAction(themeIcon("window-new"), tr("Snippet Editor"), menu), fixedEntryTag);
    connect(m_showSnippetEditorWindow, &QAction::triggered, this, [] { StatusMenuHost::current().openEditorWindow(); });
    insertAt(0, m_showSnippetEditorWindow);

    m_preferenceMenu = new QMenu(tr("Settings"), menu);
    m_preferenceMenu->installEventFilter(this);
    m_preferenceMenu->setIcon(themeIcon("preferences-system"));
    connect(m_preferenceMenu, &QMenu::aboutToShow, this, &TrayMenuController::preferenceMenuWillOpen);
    insertAt(1, tagged(m_preferenceMenu->menuAction(), fixedEntryTag));

    const auto makeToggle
        = [this](const char *icon, const QString &title, void (TrayMenuController::*slot)()) {
              auto *toggle = tagged(new QAction(themeIcon(icon), title, m_preferenceMenu), 0);
              toggle->setCheckable(true);
              // Shown with its check mark, not as a frame around its icon.
              toggle->setIconVisibleInMenu(false);
              connect(toggle, &QAction::triggered, this, slot);
              return toggle;
          };
    m_toggleAutoPaste
        = makeToggle("edit-paste", tr("Auto-Paste"), &TrayMenuController::toggleAutoPasteStatus);
    m_toggleAbbreviations = makeToggle("input-keyboard", tr("Abbreviations"),
                                       &TrayMenuController::toggleAbbreviationsStatus);
    m_toggleLaunchAtLogin = makeToggle("system-run", tr("Launch at login"),
                                       &TrayMenuController::toggleLaunchAtLoginStatus);
    // Every other setting is one step away, in the settings window.
    if (StatusMenuHost::current().offersSettingsWindow()) {
        QAction *allSettings = m_preferenceMenu->addAction(themeIcon("preferences-system"), tr("All Settings…"), this,
                                                           [] { StatusMenuHost::current().openSettingsWindow(); });
        allSettings->setObjectName(QStringLiteral("openSettingsWindow"));
        m_preferenceMenu->addSeparator();
    }
    m_preferenceMenu->addAction(m_toggleAutoPaste);
    m_preferenceMenu->addAction(m_toggleAbbreviations);
    m_preferenceMenu->addAction(m_toggleLaunchAtLogin);
    m_toggleShowInMenubar = tagged(new QAction(m_statusIcon, tr("Show app in system tray"), m_preferenceMenu), 0);
    connect(m_toggleShowInMenubar, &QAction::triggered, this, &TrayMenuController::toggleShowInMenu);

    QAction *separator = tagged(new QAction(menu), fixedEntryTag);
    separator->setSeparator(true);
    insertAt(3, separator);
    m_newSnippetFromSelection
        = tagged(new QAction(themeIcon("document-new"), tr("New Snippet from Selection"), menu), fixedEntryTag);
    connect(m_newSnippetFromSelection, &QAction::triggered, this,
            &TrayMenuController::newSnippetFromSelection);
    insertAt(2, m_newSnippetFromSelection);
}

void TrayMenuController::setUpStatusItem()
{
    if (SettingsController::shared().showInMenuBar()) {
        if (m_statusItem)
            return;
        m_statusItemHighlighted = false;
        m_statusItem = std::make_unique<QSystemTrayIcon>(m_statusIcon);
        m_statusItem->setToolTip(tr("Zorvan Scrivel"));
        setTrayIconForMessages(m_statusItem.get());
        // The menu is popped up by hand: a tray that exports menus over D-Bus
        // could not show the search row.
        connect(m_statusItem.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    // A click soon after the last one comes as a double click:
                    // it opens the menu as any click does.
                    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick
                        || reason == QSystemTrayIcon::Context)
                        statusItemClicked();
                });
        if (SettingsController::shared().numberOfEditorCloses() < TrayIconTipHelper::editorClosesLimit)
            m_tipHelper = std::make_unique<TrayIconTipHelper>(m_statusItem.get());
        m_statusItem->show();
    } else if (m_statusItem) {
        m_tipHelper.reset();
        m_statusItem->hide();
        m_statusItem.reset();
    }
}

void TrayMenuController::statusItemClicked()
{
    // A click that reaches the icon while the menu is open (from a tray that
    // reports clicks itself, past the menu's hold of the pointer) closes it.
    if (m_snippetsMenu->isVisible()) {
        m_snippetsMenu->close();
        return;
    }
    m_openedByShortcut = false;
    StatusMenuHost::current().activateApplication();
    QTimer::singleShot(trayClickDelayMs, this, [this] {
        if (!m_statusItem || !m_snippetsMenu) {
            Log::line(QStringLiteral("WARNING: #§Eimti3"));
            return;
        }
        // Beside the icon where the tray tells its place.
        const QRect icon = m_statusItem->geometry();
        popUpSnippetMenu(icon.isValid() ? std::optional<QRect>(icon) : std::nullopt);
    });
}

void TrayMenuController::setStatusItemHighlighted(bool highlighted)
{
    m_statusItemHighlighted = highlighted;
    if (m_statusItem)
        m_statusItem->setIcon(highlighted ? highlightedIcon(m_statusIcon) : m_statusIcon);
}

void TrayMenuController::popUpMenu(const std::optional<QString> &categoryID, bool senderIsShortcut)
{
    // A shortcut or a second start right after the menu closed opens it
    // again; only while it is open is there nothing to do.
    if (m_snippetsMenu->isVisible())
        return;
    // Our open windows stay as they are: the insertion steps them aside
    // when one of them has the keyboard, and brings them back. A shortcut's
    // menu opens over the window the user types in and takes the keyboard
    // itself: bringing our windows forward would take it from that window.
    m_openedByShortcut = senderIsShortcut;
    if (!senderIsShortcut)
        StatusMenuHost::current().activateApplication();
    m_senderIsShortcut = senderIsShortcut;
    m_filteredCategory = categoryID;
    setSearchString(std::nullopt);
    QTimer::singleShot(popUpDelayMs, this, [this] { popUpSnippetMenu(std::nullopt); });
}

void TrayMenuController::popUpSnippetMenu(const std::optional<QRect> &icon)
{
    // A double click on the icon reports a click and then the double click.
    if (m_snippetsMenu->isVisible())
        return;
    // The icon is in the tray while the snippets are still being read: a
    // menu opened that early has its own entries all the same.
    setUpMenus();
    m_openedBesideIcon = icon;
    // Placed beside the icon as it shows, at its size then.
    m_snippetsMenu->popup(icon ? icon->bottomLeft() : QCursor::pos());
    Q_EMIT menuPoppedUp();
}

void TrayMenuController::flashStatusIcon()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            // While the menu is open the icon shows its highlight instead.
            if (!m_statusItem || m_statusItemHighlighted)
                return;
            m_statusItem->setIcon(m_hollowStatusIcon);
            QTimer::singleShot(flashMs, this, [this] {
                if (m_statusItem && !m_statusItemHighlighted)
                    m_statusItem->setIcon(m_statusIcon);
            });
        },
        Qt::QueuedConnection);
}

void TrayMenuController::setSearchString(const std::optional<QString> &text)
{
    m_allCategories.reset();
    m_allFilteredSnippets.reset();
    m_shouldHighLightOrUnhighlight = (m_searchString && !m_searchString->isEmpty()) || (text && !text->isEmpty());
    m_searchString = text ? std::optional<QString>(text->toLower()) : std::nullopt;
    if (m_searchTextField && m_searchTextField->text().toLower() != m_searchString.value_or(QString()))
        m_searchTextField->setText(m_searchString.value_or(QString()));
    updateSnippetItems();
}

const QList<SnippetGroup> &TrayMenuController::allCategories()
{
    if (!m_allCategories) {
        SnippetMenuQuery query;
        query.searchString = m_searchString;
        query.filteredCategoryID = m_filteredCategory;
        query.searchScopes = LegacySettingsController::shared().searchScopes();
        m_allCategories = m_source ? m_source->searchMenu(query) : QList<SnippetGroup>{};
    }
    return *m_allCategories;
}

const QList<SnippetRecord> &TrayMenuController::allFilteredSnippets()
{
    if (!m_allFilteredSnippets) {
        QList<SnippetRecord> records;
        for (const SnippetGroup &group : allCategories())
            records += group.snippets;
        m_allFilteredSnippets = records;
    }
    return *m_allFilteredSnippets;
}

void TrayMenuController::setEntriesVisible(int entryTag, bool visible)
{
    for (QAction *action : m_snippetsMenu->actions()) {
        if (tag(action) == entryTag && action != m_popularSnippetsMenuItem)
            action->setVisible(visible);
    }
    m_popularSnippetsMenuItem->setVisible(visible);
}

void TrayMenuController::updateSnippetItems()
{
    if (placeSnippetItems())
        placeSnippetsMenu();
}

bool TrayMenuController::placeSnippetItems()
{
    const TrayMenu::HeldLayout measuredOnce(*m_snippetsMenu);
    for (QAction *action : m_snippetsMenu->actions()) {
        if (tag(action) != resultEntryTag)
            continue;
        m_snippetsMenu->removeAction(action);
        if (action != m_snippetMenuItemNoResults)
            action->deleteLater();
    }
    if (!m_snippetsMenu->actions().contains(m_searchRow)) {
        QAction *first = m_snippetsMenu->actions().value(0);
        m_snippetsMenu->insertAction(first, m_searchRow);
        m_snippetsMenu->insertAction(first, m_searchSeparator);
        m_snippetsMenu->insertAction(first, m_searchSeparator2);
    }
    placePopularEntry();
    if (!m_searchString && !m_filteredCategory) {
        setEntriesVisible(fixedEntryTag, true);
        return false;
    }
    // Until the source can search at once, the search row alone: no entry
    // to pick that the search would not show.
    if (searchIsReady()) {
        if (m_searchString && allCategories().isEmpty())
            m_snippetsMenu->addAction(m_snippetMenuItemNoResults);
        else
            addSearchResultItems();
    }
    setEntriesVisible(fixedEntryTag, false);
    return true;
}

bool TrayMenuController::searchIsReady()
{
    if (m_allCategories || !m_source)
        return true;
    return m_source->searchIsReady([controller = QPointer<TrayMenuController>(this)] {
        if (TrayMenuController *waiting = controller.data())
            waiting->showSearchOnceReady();
    });
}

void TrayMenuController::showSearchOnceReady()
{
    m_allCategories.reset();
    m_allFilteredSnippets.reset();
    updateSnippetItems();
}

void TrayMenuController::placePopularEntry()
{
    // "Most Popular" is there while it has snippets to show (before its first
    // filling too): the first snippet used in a session brings it.
    const bool wanted = !m_popularSnippetsMenuItem->menu() || !m_popularMenu->actions().isEmpty();
    const bool placed = m_snippetsMenu->actions().contains(m_popularSnippetsMenuItem);
    if (wanted == placed)
        return;
    // Without it the two separators around its place show as one.
    if (wanted)
        m_snippetsMenu->insertAction(m_searchSeparator2, m_popularSnippetsMenuItem);
    else
        m_snippetsMenu->removeAction(m_popularSnippetsMenuItem);
}

void TrayMenuController::placeSnippetsMenu()
{
    QMenu *menu = m_snippetsMenu.get();
    if (!menu->isVisible())
        return;
    // QMenu places a menu only as it pops up, and moves it up over an icon
    // at the bottom of the screen. An open menu grows with its results where
    // it stands: upwards above the icon, else back within the screen's free area.
    if (m_openedBesideIcon) {
        if (const QScreen *screen = QGuiApplication::screenAt(m_openedBesideIcon->center())) {
            const QRect placed = menuBesideIcon(menu->sizeHint(), *m_openedBesideIcon, screen->geometry());
            if (placed != menu->geometry())
                menu->setGeometry(placed);
            return;
        }
    }
    const QScreen *screen = menu->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect placed(menu->pos(), menu->sizeHint().boundedTo(area.size()));
    if (placed.right() > area.right())
        placed.moveRight(area.right());
    if (placed.bottom() > area.bottom())
        placed.moveBottom(area.bottom());
    placed.moveTopLeft(QPoint(std::max(placed.left(), area.left()), std::max(placed.top(), area.top())));
    if (placed != menu->geometry())
        menu->setGeometry(placed);
}

bool TrayMenuController::menuIsDark() const
{
    return m_snippetsMenu->palette().color(QPalette::Window).lightness() < 128;
}

QAction *TrayMenuController::makeSnippetEntry(const MenuSnippet &snippet, bool mostPopular, QMenu *menu)
{
    SnippetMenuItemView view;
    view.isDark = menuIsDark();
    view.title = snippet.title;
    view.type = snippet.type;
    view.abbreviation = snippet.abbreviation;
    // The entry's text says what the picture shows, for screen readers and
    // for desktops that draw menus themselves.
    QString title = snippet.title;
    QString trailing = snippet.abbreviation;
    if (mostPopular) {
        view.useCount = snippet.useCount;
        trailing += (trailing.isEmpty() ? QString() : QStringLiteral("   ")) + QLocale().toString(snippet.useCount);
        if (!snippet.categoryID.isEmpty()) {
            view.categoryName = snippet.categoryTitle;
            title = tr("%1 — %2").arg(snippet.title, snippet.categoryTitle);
        }
    }
    QString text = menuText(title);
    if (!trailing.isEmpty())
        text += QLatin1Char('\t') + menuText(trailing);
    auto *entry = tagged(new QAction(snippetTypeIcon(snippet.type), text, menu), resultEntryTag);
    if (mostPopular)
        m_popularPicturesToDraw.emplace_back(entry, std::move(view));
    else
        TrayMenu::setPicture(entry, entryPicture(view, *menu));
    entry->setProperty(objectIDProperty, snippet.objectID);
    if (!snippet.contentString.isEmpty())
        entry->setToolTip(snippet.contentString);
    connect(entry, &QAction::triggered, this, [this, entry] { copySelectedSnippetToClipboard(entry); });
    menu->addAction(entry);
    return entry;
}

void TrayMenuController::addSearchResultItems()
{
    bool first = true;
    for (const SnippetGroup &group : allCategories()) {
        if (!first)
            tagged(m_snippetsMenu->addSeparator(), resultEntryTag);
        first = false;
        QAction *header
            = tagged(m_snippetsMenu->addAction(groupIcon(group.typeSymbolName), menuText(group.title)), resultEntryTag);
        QFont font = header->font();
        font.setBold(true);
        header->setFont(font);
        header->setEnabled(false);
        for (const SnippetRecord &record : group.snippets) {
            // A result shows what its record holds; no use count, no folder.
            MenuSnippet snippet;
            snippet.title = record.title;
            snippet.type = record.type;
            snippet.abbreviation = record.abbreviation;
            snippet.contentString = record.contentString;
            snippet.objectID = record.objectID;
            QAction *entry = makeSnippetEntry(snippet, false, m_snippetsMenu.get());
            entry->setEnabled(!record.contentString.isEmpty());
        }
    }
}

void TrayMenuController::fillPopularMenu()
{
    m_popularPicturesToDraw.clear();
    m_popularMenu->clear();
    if (m_source) {
        for (const MenuSnippet &snippet : m_source->mostPopularSnippets(snippetMenuResultLimit))
            makeSnippetEntry(snippet, true, m_popularMenu.get());
    }
    m_popularSnippetsMenuItem->setMenu(m_popularMenu.get());
}

void TrayMenuController::drawPopularPictures()
{
    for (const auto &[entry, view] : std::exchange(m_popularPicturesToDraw, {})) {
        if (entry)
            TrayMenu::setPicture(entry, entryPicture(view, *m_popularMenu));
    }
}

bool TrayMenuController::editorVisible() const
{
    return StatusMenuHost::current().isEditorWindowVisible();
}

void TrayMenuController::snippetsMenuWillOpen()
{
    const bool editorIsVisible = editorVisible();
    if (m_showSnippetEditorWindow)
        m_showSnippetEditorWindow->setEnabled(!editorIsVisible);
    if (m_newSnippetFromSelection)
        m_newSnippetFromSelection->setEnabled(StatusMenuHost::current().isTrusted() && !editorIsVisible);
    fillPopularMenu();
    setSearchString(std::nullopt);
    if (!m_senderIsShortcut)
        setStatusItemHighlighted(true);
    // The field has the keys from the first one typed into the open menu.
    m_searchTextField->setFocus(Qt::PopupFocusReason);
    QTimer::singleShot(focusDelayMs, this, [this] { makeSearchFieldFirstResponder(); });
}

// Only the snippet menu's closing ends the opening: the Settings submenu
// closing while the menu stays open keeps its folder limit.
void TrayMenuController::snippetsMenuDidClose()
{
    m_filteredCategory.reset();
    if (!m_senderIsShortcut)
        setStatusItemHighlighted(false);
    m_senderIsShortcut = false;
}

void TrayMenuController::preferenceMenuWillOpen()
{
    SettingsController &settings = SettingsController::shared();
    m_toggleAutoPaste->setChecked(settings.autoPasteEnabled());
    m_toggleAbbreviations->setChecked(settings.abbreviationsEnabled());
    m_toggleLaunchAtLogin->setChecked(StatusMenuHost::current().isLoginItemEnabled());
    if (settings.showInMenuBar())
        m_preferenceMenu->removeAction(m_toggleShowInMenubar);
    else if (!m_preferenceMenu->actions().contains(m_toggleShowInMenubar))
        m_preferenceMenu->addAction(m_toggleShowInMenubar);
}

void TrayMenuController::makeSearchFieldFirstResponder()
{
    // A user quicker than this has already moved to an entry: it stays highlighted.
    const QAction *active = m_snippetsMenu->activeAction();
    if (active && active != m_searchRow)
        return;
    if (m_snippetsMenu->isVisible()) {
        m_snippetsMenu->setActiveAction(m_searchRow);
        m_searchTextField->setFocus(Qt::PopupFocusReason);
    }
}

void TrayMenuController::highlightFirstEntry()
{
    for (QAction *action : m_snippetsMenu->actions()) {
        if (action == m_searchRow || action->isSeparator() || !action->isEnabled() || !action->isVisible())
            continue;
        m_searchTextField->clearFocus();
        m_snippetsMenu->setFocus(Qt::OtherFocusReason);
        m_snippetsMenu->setActiveAction(action);
        return;
    }
}

bool TrayMenuController::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        if (auto *menu = qobject_cast<QMenu *>(watched))
            return keepClickOnTheIcon(*menu, *static_cast<QMouseEvent *>(event));
        return QObject::eventFilter(watched, event);
    case QEvent::Show:
        if (watched == m_snippetsMenu.get())
            placeSnippetsMenu();
        return QObject::eventFilter(watched, event);
    default:
        break;
    }
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Alt held for Alt+click opens the entry in the main window: the style's
    // Alt navigation would close the menu before the click.
    if (key->key() == Qt::Key_Alt && qobject_cast<QMenu *>(watched))
        return true;
    if (watched == m_searchTextField) {
        if (key->key() == Qt::Key_Down) {
            highlightFirstEntry();
            return true;
        }
        // Return in the field alone does nothing; a highlighted entry takes it.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return true;
        return false;
    }
    const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint()
        && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!typed)
        return QObject::eventFilter(watched, event);
    // Typing while an entry is highlighted goes on in the search field.
    if (watched == m_snippetsMenu.get() && !m_searchTextField->hasFocus()) {
        typeIntoSearchField(*key);
        return true;
    }
    // A submenu that the pointer opened and left still holds the keyboard
    // until it closes: what is typed there belongs to the search field.
    auto *submenu = qobject_cast<QMenu *>(watched);
    if (submenu && submenu != m_snippetsMenu.get() && !submenu->activeAction() && m_snippetsMenu->isVisible()) {
        submenu->hide();
        typeIntoSearchField(*key);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool TrayMenuController::keepClickOnTheIcon(QMenu &menu, const QMouseEvent &click)
{
    const QPoint at = click.globalPosition().toPoint();
    const bool onTheIcon = m_statusItem && m_statusItem->geometry().contains(at);
    if (click.type() == QEvent::MouseButtonRelease)
        // Not even a menu squeezed over the icon takes an entry from it:
        // that release ends the click that opened the menu, or closed it.
        return onTheIcon;
    // A press outside the open menu closes it and is then handed on to our
    // window under the pointer. On the tray icon it would open the menu again
    // at once: the press that closes the menu is all it does there.
    menu.setAttribute(Qt::WA_NoMouseReplay, onTheIcon);
    m_snippetsMenu->setAttribute(Qt::WA_NoMouseReplay, onTheIcon);
    if (!onTheIcon || !menu.geometry().contains(at))
        return false;
    menu.close();
    m_snippetsMenu->close();
    return true;
}

void TrayMenuController::typeIntoSearchField(const QKeyEvent &key)
{
    m_snippetsMenu->setActiveAction(m_searchRow);
    m_searchTextField->setFocus(Qt::OtherFocusReason);
    m_searchTextField->insert(key.text());
    Q_EMIT m_searchTextField->textEdited(m_searchTextField->text());
}

void TrayMenuController::copySelectedSnippetToClipboard(QAction *entry)
{
    if (!entry || !m_source)
        return;
    const QString objectID = entry->property(objectIDProperty).toString();
    const std::optional<InsertableSnippet> snippet
        = objectID.isEmpty() ? std::nullopt : m_source->insertableSnippet(objectID);
    if (!snippet || !snippet->makeText)
        return;
    if (editorVisible() && !m_openedByShortcut) {
        m_snippetsMenu->close();
        StatusMenuHost::current().selectSnippetInEditor(objectID);
        return;
    }
    // Option or Command on the other desktop: Alt or Ctrl here.
    if (QGuiApplication::queryKeyboardModifiers() & (Qt::AltModifier | Qt::ControlModifier)) {
        m_snippetsMenu->close();
        StatusMenuHost::current().openEditorWindow();
        StatusMenuHost::current().selectSnippetInEditor(objectID);
        return;
    }
    // Over the window the user works in, the insertion steps our open
    // windows aside itself and brings them back.
    if (!m_openedByShortcut)
        StatusMenuHost::current().hideApplication();
    m_snippetsMenu->close();
    insert(objectID, *snippet);
}

void TrayMenuController::insert(const QString &objectID, const InsertableSnippet &snippet)
{
    const std::weak_ptr<StatusMenuSnippetSource> source = m_source;
    StatusMenuHost::current().paste(snippet.makeText, snippet.snippet, [source, objectID] {
        if (const auto alive = source.lock())
            alive->incrementUseCount(objectID);
    });
}

void TrayMenuController::newSnippetFromSelection()
{
    StatusMenuHost::current().hideApplication();
    copySelectionForNewSnippet(
        this,
        [] {
            PasteController::shared().setNewSnippetTextIsAvailable(true);
            StatusMenuHost::current().openEditorWindow();
        },
        [](const QString &reason) { showTrayMessage(tr("New Snippet from Selection"), reason); });
}

void TrayMenuController::toggleAutoPasteStatus()
{
    SettingsController &settings = SettingsController::shared();
    settings.setAutoPasteEnabled(!settings.autoPasteEnabled());
}

void TrayMenuController::toggleAbbreviationsStatus()
{
    SettingsController &settings = SettingsController::shared();
    settings.setAbbreviationsEnabled(!settings.abbreviationsEnabled());
}

void TrayMenuController::toggleLaunchAtLoginStatus()
{
    StatusMenuHost &host = StatusMenuHost::current();
    host.setLoginItemEnabled(!host.isLoginItemEnabled());
}

void TrayMenuController::toggleShowInMenu()
{
    SettingsController &settings = SettingsController::shared();
    settings.setShowInMenuBar(!settings.showInMenuBar());
}
