#pragma once

#include "shell/tray/SnippetMenuItemView.h"
#include "shell/tray/SnippetMenuSearch.h"
#include "shell/tray/TrayMenu.h"

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QPointer>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QKeyEvent;
class QMouseEvent;
class QLineEdit;
class QMenu;
class QSystemTrayIcon;
class QWidgetAction;
class TrayIconTipHelper;
class StatusMenuSnippetSource;
struct InsertableSnippet;

// The tray icon and its snippet menu: a search row, "Most Popular", the
// fixed entries and, while a search or a folder limit is active, the found
// snippets grouped by folder. Choosing a snippet hands it to the insertion
// engine. Main thread only, except flashStatusIcon.
class TrayMenuController : public QObject
{
    Q_OBJECT

public:
    // Tags of the menu's entries.
    static constexpr int fixedEntryTag = 8;
    static constexpr int resultEntryTag = -1;
    static constexpr int searchRowTag = -9874;
    static constexpr int searchSeparatorTag = 22;
    static constexpr int searchSeparator2Tag = 23;

    // What the menu does to the application goes through StatusMenuHost::current().
    explicit TrayMenuController(std::shared_ptr<StatusMenuSnippetSource> source,
                                                QObject *parent = nullptr);
    ~TrayMenuController() override;

    // Adds the fixed entries; once, at launch.
    void setUpMenus();
    // Pops the menu up at the pointer for all snippets or for one folder.
    void popUpMenu(const std::optional<QString> &categoryID, bool senderIsShortcut);
    // Shows the hollow icon for 0.2 s; callable from any thread.
    void flashStatusIcon();

    std::optional<QString> searchString() const { return m_searchString; }
    void setSearchString(const std::optional<QString> &text);
    const QList<SnippetGroup> &allCategories();
    const QList<SnippetRecord> &allFilteredSnippets();
    std::optional<QString> filteredCategory() const { return m_filteredCategory; }
    bool senderIsShortcut() const { return m_senderIsShortcut; }

    // What choosing a snippet entry does.
    void copySelectedSnippetToClipboard(QAction *entry);

    // Entry actions.
    void newSnippetFromSelection();
    void toggleAutoPasteStatus();
    void toggleAbbreviationsStatus();
    void toggleLaunchAtLoginStatus();
    void toggleShowInMenu();

    // The menus and entries, for the shell and tests.
    QMenu *snippetsMenu();
    QMenu *preferenceMenu() const { return m_preferenceMenu; }
    QMenu *popularMenu() const { return m_popularMenu.get(); }
    QLineEdit *searchTextField() const { return m_searchTextField; }
    QSystemTrayIcon *statusItem() const { return m_statusItem.get(); }
    // The icon shows the highlight while the menu opened from it is open.
    bool isStatusItemHighlighted() const { return m_statusItemHighlighted; }
    // The tray tip's anchor; none when the icon was made after the first uses of the editor.
    TrayIconTipHelper *menuBarTipHelper() const { return m_tipHelper.get(); }
    QAction *toggleAutoPasteMenuItem() const { return m_toggleAutoPaste; }
    QAction *toggleAbbreviationsMenuItem() const { return m_toggleAbbreviations; }
    QAction *toggleLaunchAtLoginMenuItem() const { return m_toggleLaunchAtLogin; }
    QAction *toggleShowInMenubarMenuItem() const { return m_toggleShowInMenubar; }
    QAction *newSnippetFromSelectionMenuItem() const { return m_newSnippetFromSelection; }
    QAction *showSnippetEditorWindowMenuItem() const { return m_showSnippetEditorWindow; }
    QAction *popularSnippetsMenuItem() const { return m_popularSnippetsMenuItem; }

    static int tag(const QAction *action);

Q_SIGNALS:
    // The menu has been shown on the screen (for tests and the shell).
    void menuPoppedUp();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeSnippetsMenu();
    void makeSearchRow();
    void setUpStatusItem();
    // At the pointer, or beside the icon when its place is given.
    void popUpSnippetMenu(const std::optional<QRect> &icon);
    void statusItemClicked();
    void setStatusItemHighlighted(bool highlighted);
    bool menuIsDark() const;
    void updateSnippetItems();
    // The search's entries, or the fixed ones, in the menu; false when the
    // fixed ones came back (the menu then stays where it is).
    bool placeSnippetItems();
    // Whether the source searches at once; when not, the found entries are
    // placed once it does.
    bool searchIsReady();
    void showSearchOnceReady();
    void placePopularEntry();
    void addSearchResultItems();
    void fillPopularMenu();
    // The Most Popular entries' pictures, drawn as their submenu opens: the
    // main menu's opening makes their entries alone.
    void drawPopularPictures();
    void snippetsMenuWillOpen();
    void snippetsMenuDidClose();
    void preferenceMenuWillOpen();
    void highlightFirstEntry();
    // The typed key goes on in the search field, wherever in the menu it was typed.
    void typeIntoSearchField(const QKeyEvent &key);
    // Answers whether the press or release is the icon's own and the menu leaves it alone.
    bool keepClickOnTheIcon(QMenu &menu, const QMouseEvent &click);
    // As it shows and after its contents changed: beside the icon it opened
    // from, or within the screen it is on.
    void placeSnippetsMenu();
    void makeSearchFieldFirstResponder();
    void insert(const QString &objectID, const InsertableSnippet &snippet);
    bool editorVisible() const;
    // A snippet entry; the most popular ones also show their use count and folder.
    QAction *makeSnippetEntry(const MenuSnippet &snippet, bool mostPopular, QMenu *menu);
    void setEntriesVisible(int entryTag, bool visible);

    std::shared_ptr<StatusMenuSnippetSource> m_source;
    QIcon m_statusIcon;
    QIcon m_hollowStatusIcon;

    std::optional<QString> m_searchString;
    std::optional<QList<SnippetGroup>> m_allCategories;
    std::optional<QList<SnippetRecord>> m_allFilteredSnippets;
    std::optional<QString> m_filteredCategory;
    bool m_senderIsShortcut = false;
    // Opened by a shortcut over whatever window the user works in: a chosen
    // snippet goes there even while the main window is open (behind it).
    bool m_openedByShortcut = false;
    bool m_shouldHighLightOrUnhighlight = true;
    bool m_statusItemHighlighted = false;
    // Where the icon was when it opened the menu; none for a menu at the pointer.
    std::optional<QRect> m_openedBesideIcon;

    std::unique_ptr<TrayMenu> m_snippetsMenu;
    std::unique_ptr<TrayMenu> m_popularMenu;
    std::vector<std::pair<QPointer<QAction>, SnippetMenuItemView>> m_popularPicturesToDraw;
    QPointer<QMenu> m_preferenceMenu;
    std::unique_ptr<QSystemTrayIcon> m_statusItem;
    std::unique_ptr<TrayIconTipHelper> m_tipHelper;
    QWidgetAction *m_searchRow = nullptr;
    QLineEdit *m_searchTextField = nullptr;
    QAction *m_searchSeparator = nullptr;
    QAction *m_searchSeparator2 = nullptr;
    QAction *m_popularSnippetsMenuItem = nullptr;
    QAction *m_snippetMenuItemNoResults = nullptr;
    QAction *m_showSnippetEditorWindow = nullptr;
    QAction *m_newSnippetFromSelection = nullptr;
    QAction *m_toggleAutoPaste = nullptr;
    QAction *m_toggleAbbreviations = nullptr;
    QAction *m_toggleLaunchAtLogin = nullptr;
    QAction *m_toggleShowInMenubar = nullptr;
};
