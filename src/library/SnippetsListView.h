#pragma once

#include "store/CategorySelection.h"
#include "store/RecordPointer.h"
#include "store/Snippet.h"

#include <QWidget>

#include <memory>

class CategoryDropDelegate;
class ContentUnavailableView;
class FillInTip;
class QItemSelection;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;
class SnippetListItemDelegate;
class SnippetsTableModel;

// The middle column of the main window: the snippets of one folder or
// built-in category in one column, live from the store, narrowed by the
// search field and sorted by the chosen option. Its selection and the
// navigation model's selected snippets follow each other; Delete moves the
// selected snippets to the trash (in the trash: deletes them for good).
class SnippetsListView : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto kSearchTextKey = "SnippetListSearchText";
    // The delay after a re-sort before the list scrolls to the selection.
    static constexpr int kScrollAfterSortMs = 251;

    explicit SnippetsListView(const CategorySelection &selection, QWidget *parent = nullptr);
    ~SnippetsListView() override;

    // Whether a drop that the list would take hovers over it.
    bool isDropTargeted() const { return m_dropTargeted; }

    SnippetsTableModel *model() const { return m_model; }
    QListView *table() const { return m_table; }
    QLineEdit *searchField() const { return m_searchField; }
    // The header above the rows while searching and in the trash.
    QLabel *resultHeader() const { return m_resultHeader; }
    QPushButton *emptyTrashButton() const { return m_emptyTrashButton; }
    // Whether the empty state stands in place of the table.
    bool showsEmptyState() const;

    void deleteSelectedSnippets();
    // Edits the title (or the abbreviation) of a snippet's row in place.
    void editTitle(Snippet *snippet);
    void editAbbreviation(Snippet *snippet);

    // "No results for “q”", "One result for “q”", "1,234 results for “q”".
    static QString searchResultText(int count, const QString &searchText);
    static QString emptyTrashLabel();

Q_SIGNALS:
    // The title menu's rename of the shown folder.
    void renameFolderRequested(Category *folder);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolbar(QWidget *bar);
    void searchTextEdited(const QString &text);
    void updateContent();
    void fitEmptyTrashText();
    void sortSettingChanged(const QString &key);
    void tableSelectionChanged();
    void applySelectionFromModel();
    void scrollToPendingSelection();
    void showContextMenu(const QPoint &position);
    void startEditing(Snippet *snippet, int part);
    // Drops of snippets and files onto the list go to its category.
    bool handleDragEvent(QEvent *event);
    void setDropTargeted(bool targeted);

    RecordPointer<Category> m_folder;
    CategoryType m_categoryType;
    SnippetsTableModel *m_model = nullptr;
    SnippetListItemDelegate *m_delegate = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_tablePage = nullptr;
    ContentUnavailableView *m_emptyState = nullptr;
    QLineEdit *m_searchField = nullptr;
    QWidget *m_header = nullptr;
    QLabel *m_resultHeader = nullptr;
    QPushButton *m_emptyTrashButton = nullptr;
    QListView *m_table = nullptr;
    FillInTip *m_tip = nullptr;
    bool m_applyingSelection = false;
    RecordPointer<Snippet> m_pressedSelected;
    std::unique_ptr<CategoryDropDelegate> m_drop;
    bool m_dropTargeted = false;
};
