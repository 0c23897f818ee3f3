/*
 * Builds the content column for one category or folder. It holds a toolbar and a stacked widget
 * with two pages: the table page (search field, result or empty-trash header, snippet table and an
 * optional tip) and an empty state. The SnippetsTableModel holds the rows, and its row signals
 * drive updateContent, which picks the page and the header. Selection flows both ways with
 * NavigationModel: tableSelectionChanged pushes the table's selection out and
 * applySelectionFromModel pulls it back in, with m_applyingSelection guarding against each one
 * triggering the other. One event filter on the header, the table and its viewport handles the
 * empty-trash button's wrapping, the Delete key, click-to-edit and drops through a
 * CategoryDropDelegate.
 */
#include "library/SnippetsListView.h"

#include "fillin/FillInTip.h"
#include "library/CategoryDropDelegate.h"
#include "library/CategoryPresentation.h"
#include "library/ContentUnavailableView.h"
#include "library/MoreSnippetOptionsMenu.h"
#include "library/NewSnippetButton.h"
#include "library/SnippetContextMenuContent.h"
#include "library/SnippetListItemDelegate.h"
#include "library/SnippetListTable.h"
#include "library/SnippetsTableModel.h"
#include "platform/UserDefaults.h"
#include "shell/NavigationModel.h"
#include "shell/SheetsModel.h"
#include "shell/SnippetListModel.h"
#include "store/Category.h"
#include "store/LegacySettingsController.h"
#include "store/PersistenceController.h"
#include "store/RecordObservers.h"
#include "store/RecordPointer.h"
#include "store/SettingsController.h"
#include "store/Snippet.h"

#include <QAction>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The search field's starting text: the stored search, or empty.
QString storedSearchText()
{
    return SettingsController::standardDefaults()
        .stringValue(QString::fromLatin1(SnippetsListView::kSearchTextKey))
        .value_or(QString());
}

// An absent stored value stays absent, so the model starts with no search at all.
std::optional<QString> searchTextOrNone()
{
    const std::optional<QString> stored
        = SettingsController::standardDefaults().stringValue(QString::fromLatin1(SnippetsListView::kSearchTextKey));
    return stored;
}

// A folder's own title wins over the category's name.
QString categoryTitle(CategoryType type, Category *folder)
{
    return folder ? folder->title() : title(type);
}

} // namespace

SnippetsListView::SnippetsListView(const CategorySelection &selection, QWidget *parent)
    : QWidget(parent)
    , m_folder(selection.folder)
    , m_categoryType(selection.isFolder() ? CategoryType::Folder : selection.type)
{
    setObjectName(QStringLiteral("SnippetsListView"));
    setMinimumWidth(250);
    m_model = new SnippetsTableModel(PersistenceController::shared().context(), m_categoryType, m_folder, this);
    // The model filters with the stored search before any widget exists, so the first rows are
    // already narrowed.
    m_model->setSearch(searchTextOrNone(), LegacySettingsController::shared().searchScopes());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QWidget;
    buildToolbar(bar);
    layout->addWidget(bar);

    m_pages = new QStackedWidget;
    layout->addWidget(m_pages, 1);

    // The table with its search field, header and tip.
    m_tablePage = new QWidget;
    auto *tableLayout = new QVBoxLayout(m_tablePage);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->setSpacing(0);
    m_searchField = new QLineEdit;
    m_searchField->setObjectName(QStringLiteral("snippetListSearchField"));
    m_searchField->setPlaceholderText(tr("Search"));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->addAction(CategoryPresentation::themeIcon(QStringLiteral("edit-find")), QLineEdit::LeadingPosition);
    // Set before the textChanged connection, so restoring the text neither stores it again nor
    // searches a second time.
    m_searchField->setText(storedSearchText());
    connect(m_searchField, &QLineEdit::textChanged, this, &SnippetsListView::searchTextEdited);
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(6, 4, 6, 4);
    searchRow->addWidget(m_searchField);
    tableLayout->addLayout(searchRow);

    m_header = new QWidget;
    auto *headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(8, 2, 8, 2);
    m_resultHeader = new QLabel;
    m_resultHeader->setObjectName(QStringLiteral("snippetListResultHeader"));
    m_resultHeader->setForegroundRole(QPalette::PlaceholderText);
    headerLayout->addWidget(m_resultHeader, 1);
    m_emptyTrashButton = new QPushButton(CategoryPresentation::icon(CategoryType::Trash), emptyTrashLabel());
    m_emptyTrashButton->setObjectName(QStringLiteral("emptyTrashButton"));
    m_emptyTrashButton->setFlat(true);
    QPalette warning = m_emptyTrashButton->palette();
    warning.setColor(QPalette::ButtonText, QColor(0xd7, 0x37, 0x37));
    m_emptyTrashButton->setPalette(warning);
    connect(m_emptyTrashButton, &QPushButton::clicked, this, [] { PersistenceController::shared().emptyTrash(); });
    // As wide as the column, however narrow: its text wraps (fitEmptyTrashText).
    m_emptyTrashButton->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    headerLayout->addWidget(m_emptyTrashButton);
    // The header is watched only for resizes, which rewrap the empty-trash text.
    m_header->installEventFilter(this);
    tableLayout->addWidget(m_header);

    m_table = new SnippetListTable;
    m_table->setObjectName(QStringLiteral("snippetTable"));
    m_table->setModel(m_model);
    m_delegate = new SnippetListItemDelegate(m_table);
    // A folder's own list has neither the folder line nor room for a second line.
    m_delegate->setShowCategory(m_categoryType != CategoryType::Folder);
    m_delegate->setHasSecondLine(m_categoryType != CategoryType::Folder);
    m_table->setItemDelegate(m_delegate);
    // Safe because the delegate's sizeHint is the same for every row.
    m_table->setUniformItemSizes(true);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Only the edit key opens an editor; clicks that edit are handled in eventFilter.
    m_table->setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_table->setMouseTracking(true);
    m_table->setDragEnabled(true);
    m_table->setAcceptDrops(true);
    m_table->setDragDropMode(QAbstractItemView::DragDrop);
    m_table->setDefaultDropAction(Qt::MoveAction);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    // The viewport gets the clicks and the drag events that eventFilter handles.
    m_table->viewport()->installEventFilter(this);
    connect(m_table, &QWidget::customContextMenuRequested, this, &SnippetsListView::showContextMenu);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SnippetsListView::tableSelectionChanged);
    tableLayout->addWidget(m_table, 1);

    const CategoryPresentation::Tip tip = CategoryPresentation::tip(m_categoryType);
    if (!tip.title.isEmpty()) {
        const QString identifier = QStringLiteral("CategoryType.%1Tip").arg(caseName(m_categoryType));
        // A tip that was closed before stays away, and m_tip then stays null.
        if (!FillInTip::isClosed(identifier)) {
            m_tip = new FillInTip({identifier, tip.title, tip.message});
            tableLayout->addWidget(m_tip);
        }
    }
    m_pages->addWidget(m_tablePage);

    // The empty state of a category without snippets.
    m_emptyState
        = new ContentUnavailableView(CategoryPresentation::icon(m_categoryType),
                                     categoryTitle(m_categoryType, m_folder), tr("You don't have any snippets here."));
    m_emptyState->setObjectName(QStringLiteral("snippetListEmptyState"));
    if (m_folder) {
        // A new folder is named after its list was shown.
        RecordPointer<Category> folder = m_folder;
        connectRecordValueChanged(m_folder, m_emptyState, [this, folder](const QString &key) {
            if (folder && key == QLatin1String("title"))
                m_emptyState->setTitle(categoryTitle(m_categoryType, folder));
        });
    }
    auto *newSnippet
        = new QPushButton(CategoryPresentation::themeIcon(QStringLiteral("document-new")), tr("New Snippet"));
    newSnippet->setDefault(true);
    newSnippet->setMinimumHeight(32);
    connect(newSnippet, &QPushButton::clicked, this, [] { NewSnippetButton::createSnippet(); });
    m_emptyState->addAction(newSnippet);
    m_pages->addWidget(m_emptyState);

    // The Delete key of the focused table (see eventFilter).
    m_table->installEventFilter(this);

    // Any change in the rows picks the page and the header again.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &SnippetsListView::updateContent);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &SnippetsListView::updateContent);
    // An edited snippet kept in the list against the search no longer counts as a result.
    connect(m_model, &QAbstractItemModel::dataChanged, this, &SnippetsListView::updateContent);
    // A reset drops the table's selection, so it is taken again from NavigationModel.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        updateContent();
        applySelectionFromModel();
    });
    connect(&NavigationModel::shared(), &NavigationModel::selectedSnippetsChanged, this,
            &SnippetsListView::applySelectionFromModel);
    connect(&SnippetListModel::shared(), &SnippetListModel::scrollToNextSelectionChanged, this,
            &SnippetsListView::scrollToPendingSelection);
    connect(&SettingsController::shared(), &SettingsController::settingChanged, this,
            &SnippetsListView::sortSettingChanged);
    connect(&LegacySettingsController::shared(), &LegacySettingsController::searchScopesChanged, this,
            [this] { m_model->setSearch(searchTextOrNone(), LegacySettingsController::shared().searchScopes()); });

    // Sets up the page, the selection and any pending scroll for the rows loaded so far.
    updateContent();
    applySelectionFromModel();
    scrollToPendingSelection();
}

SnippetsListView::~SnippetsListView() = default;

void SnippetsListView::buildToolbar(QWidget *bar)
{
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(6, 4, 6, 0);
    // The title menu is shown only for a folder list whose folder still exists.
    if (m_categoryType == CategoryType::Folder && m_folder) {
        // The folder's title with its menu: rename and settings.
        auto *title = new QToolButton;
        title->setObjectName(QStringLiteral("folderTitleMenu"));
        title->setText(m_folder->title());
        title->setIcon(CategoryPresentation::icon(CategoryType::Folder));
        title->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        title->setPopupMode(QToolButton::InstantPopup);
        title->setAutoRaise(true);
        auto *menu = new QMenu(title);
        // The actions hold a RecordPointer and check it, so once the folder is gone they do
        // nothing.
        RecordPointer<Category> folder = m_folder;
        menu->addAction(CategoryPresentation::themeIcon(QStringLiteral("document-edit")), tr("Rename"), this,
                        [this, folder] {
                            if (folder)
                                Q_EMIT renameFolderRequested(folder);
                        });
        menu->addAction(CategoryPresentation::themeIcon(QStringLiteral("preferences-system")), tr("Folder settings…"),
                        this, [folder] {
                            if (folder)
                                SheetsModel::shared().setCategoryBeingEdited(folder);
                        });
        title->setMenu(menu);
        // The button's text follows any rename of the folder.
        connectRecordValueChanged(m_folder, title, [title, folder](const QString &key) {
            if (folder && key == QLatin1String("title"))
                title->setText(folder->title());
        });
        layout->addWidget(title);
    }
    layout->addStretch();
    auto *newSnippet = new QToolButton;
    newSnippet->setDefaultAction(NewSnippetButton::makeAction(newSnippet));
    newSnippet->setAutoRaise(true);
    layout->addWidget(newSnippet);
    auto *options = new QToolButton;
    options->setObjectName(QStringLiteral("snippetOptionsButton"));
    auto *menu = new MoreSnippetOptionsMenu(options);
    options->setMenu(menu);
    options->setIcon(menu->icon());
    options->setToolTip(tr("Options"));
    options->setPopupMode(QToolButton::InstantPopup);
    options->setAutoRaise(true);
    layout->addWidget(options);
}

bool SnippetsListView::showsEmptyState() const
{
    return m_pages->currentWidget() == m_emptyState;
}

QString SnippetsListView::searchResultText(int count, const QString &searchText)
{
    // Zero and one are spelled out in words; larger counts are formatted for the locale, such as
    // "1,234 results for …" in English.
    const QString quotedText = CategoryPresentation::quoted(searchText);
    if (count == 0)
        return tr("No results for %1").arg(quotedText);
    if (count == 1)
        return tr("One result for %1").arg(quotedText);
    return tr("%1 results for %2").arg(QLocale().toString(count), quotedText);
}

QString SnippetsListView::emptyTrashLabel()
{
    return tr("Permanently delete all snippets in %1").arg(CategoryPresentation::quoted(title(CategoryType::Trash)));
}

// The button's text takes as many lines as the column's width needs: it is never cut off.
void SnippetsListView::fitEmptyTrashText()
{
    const QFontMetrics metrics(m_emptyTrashButton->font());
    // The room left for text is the header's width minus the icon and 24 px for the button's
    // margins.
    const int room = m_header->contentsRect().width() - m_emptyTrashButton->iconSize().width() - 24;
    QStringList lines;
    QString line;
    // Wraps greedily: each word joins the line while the line still fits. The first word of a line
    // is always placed, even when it alone is wider than the room.
    for (const QString &word : emptyTrashLabel().split(QLatin1Char(' '))) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > room) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    lines << line;
    m_emptyTrashButton->setText(lines.join(QLatin1Char('\n')));
}

void SnippetsListView::searchTextEdited(const QString &text)
{
    // Each key changes it: the file is written once the typing rests.
    SettingsController::standardDefaults().setValueWhenChangesRest(QString::fromLatin1(kSearchTextKey), text);
    // The model searches at once with the typed text, before the stored value is written.
    m_model->setSearch(text, LegacySettingsController::shared().searchScopes());
}

// The empty state, or the table with the header that searching and the trash show.
void SnippetsListView::updateContent()
{
    const QString searchText = m_searchField->text();
    const int count = m_model->rowCount();
    const bool isTrash = m_categoryType == CategoryType::Trash;
    // The trash never shows the empty state. A search without results shows the table with a "No
    // results" header instead.
    const bool empty = !isTrash && count == 0 && searchText.isEmpty();
    m_pages->setCurrentWidget(empty ? static_cast<QWidget *>(m_emptyState) : m_tablePage);
    const bool searching = !searchText.isEmpty();
    m_header->setVisible(searching || isTrash);
    m_resultHeader->setVisible(searching);
    if (searching)
        m_resultHeader->setText(searchResultText(m_model->matchingRowCount(), searchText));
    // The button is shown only in a trash that holds snippets and only while no search runs.
    m_emptyTrashButton->setVisible(!searching && isTrash && count > 0);
}

void SnippetsListView::sortSettingChanged(const QString &key)
{
    // These settings change only how rows are drawn, so a repaint is enough.
    if (key == QLatin1String("ShowSnippetUseCount") || key == QLatin1String("HideAbbreviationAddButton")) {
        m_table->viewport()->update();
        return;
    }
    if (key != QLatin1String("SnippetsSortOption") && key != QLatin1String("AscendingSnippetSortation"))
        return;
    SettingsController &settings = SettingsController::shared();
    m_model->setOrdering(settings.snippetsSortOption(), settings.ascendingSnippetSortation());
    // Once the rows have moved, the selection is brought back into view.
    QTimer::singleShot(kScrollAfterSortMs, &SnippetListModel::shared(), [] {
        const QList<Snippet *> selected = NavigationModel::shared().selectedSnippets().values();
        SnippetListModel::shared().setScrollToNextSelection(selected.isEmpty() ? nullptr : selected.constFirst());
    });
}

void SnippetsListView::tableSelectionChanged()
{
    // Skips the selection changes this view makes itself in applySelectionFromModel.
    if (m_applyingSelection)
        return;
    QSet<Snippet *> selected;
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows()) {
        // Rows without a snippet are left out.
        if (Snippet *snippet = m_model->snippetAt(index.row()))
            selected.insert(snippet);
    }
    NavigationModel::shared().setSelectedSnippets(selected);
}

void SnippetsListView::applySelectionFromModel()
{
    // Snippets made a moment ago (an import's last slice) are listed first,
    // so that they are selected with the others.
    m_model->processPendingChanges();
    // The model is asked to keep the selected snippets listed before their rows are looked up.
    m_model->keepListed(NavigationModel::shared().selectedSnippets());
    // Neighbouring rows as one range: thousands of selected rows (an
    // import) are then a few ranges for the selection model to follow.
    QItemSelection selection;
    // Neighbouring rows join into one range: rows 3, 4, 5 and 9 become the ranges 3–5 and 9–9.
    const QList<int> rows = m_model->rowsOf(NavigationModel::shared().selectedSnippets());
    for (qsizetype first = 0; first < rows.size();) {
        qsizetype last = first;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        selection.select(m_model->index(rows[first]), m_model->index(rows[last]));
        first = last + 1;
    }
    m_applyingSelection = true;
    // ClearAndSelect with an empty selection clears the table's selection.
    m_table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (!selection.isEmpty())
        m_table->selectionModel()->setCurrentIndex(selection.first().topLeft(), QItemSelectionModel::NoUpdate);
    m_applyingSelection = false;
}

void SnippetsListView::scrollToPendingSelection()
{
    SnippetListModel &listModel = SnippetListModel::shared();
    Snippet *snippet = listModel.scrollToNextSelection();
    if (!snippet)
        return;
    // A snippet made a moment ago reaches the rows with the next turn of the event loop.
    m_model->processPendingChanges();
    const int row = m_model->rowOf(snippet);
    if (row >= 0)
        m_table->scrollTo(m_model->index(row), QAbstractItemView::PositionAtTop);
    // Cleared whether or not the snippet was found, so the request is handled only once.
    listModel.setScrollToNextSelection(nullptr);
}

void SnippetsListView::deleteSelectedSnippets()
{
    const QList<Snippet *> selected = NavigationModel::shared().selectedSnippets().values();
    if (selected.isEmpty())
        return;
    // In the trash, Delete removes snippets permanently; everywhere else it moves them to the
    // trash.
    if (m_categoryType == CategoryType::Trash)
        PersistenceController::shared().deletePermanently(selected);
    else
        PersistenceController::shared().moveToTrash(selected);
}

void SnippetsListView::showContextMenu(const QPoint &position)
{
    QMenu menu(this);
    const QModelIndex clicked = m_table->indexAt(position);
    QList<Snippet *> snippets;
    if (clicked.isValid()) {
        // A right click on a selected row acts on the whole selection. On any other row it acts on
        // that row alone and leaves the selection as it is.
        const bool clickedIsSelected = m_table->selectionModel()->isSelected(clicked);
        if (clickedIsSelected) {
            for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
                snippets << m_model->snippetAt(index.row());
        } else {
            snippets << m_model->snippetAt(clicked.row());
        }
        snippets.removeAll(nullptr);
    }
    // A click on empty space, or on rows without snippets, offers only New Snippet.
    if (snippets.isEmpty())
        menu.addAction(NewSnippetButton::makeAction(&menu));
    else
        SnippetContextMenuContent::addItems(&menu, snippets, true);
    if (!menu.isEmpty())
        menu.exec(m_table->viewport()->mapToGlobal(position));
}

void SnippetsListView::editTitle(Snippet *snippet)
{
    startEditing(snippet, int(SnippetListItemDelegate::Part::title));
}

void SnippetsListView::editAbbreviation(Snippet *snippet)
{
    startEditing(snippet, int(SnippetListItemDelegate::Part::abbreviation));
}

void SnippetsListView::startEditing(Snippet *snippet, int part)
{
    const int row = m_model->rowOf(snippet);
    // A snippet that is not listed opens no editor.
    if (row < 0)
        return;
    // Set before edit because createEditor reads it to choose the editor.
    m_delegate->setEditedPart(SnippetListItemDelegate::Part(part));
    m_table->edit(m_model->index(row));
}

// A click on the title of a selected row edits it; a click on the
// abbreviation (or its add button) edits the abbreviation.
bool SnippetsListView::eventFilter(QObject *watched, QEvent *event)
{
    // The header's events are never consumed.
    if (watched == m_header) {
        if (event->type() == QEvent::Resize)
            fitEmptyTrashText();
        return false;
    }
    // Drag events on the viewport are consumed by handleDragEvent, so the list's own drop handling
    // never runs.
    if (watched == m_table->viewport() && handleDragEvent(event))
        return true;
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const auto *press = static_cast<QKeyEvent *>(event);
        // An editor in a row takes its own keys; these reach the table only outside editing.
        if (press->matches(QKeySequence::Delete) || press->key() == Qt::Key_Backspace) {
            deleteSelectedSnippets();
            return true;
        }
    }
    if (watched == m_table->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *release = static_cast<QMouseEvent *>(event);
        const QModelIndex index = m_table->indexAt(release->position().toPoint());
        // Only a plain left click counts; clicks with modifiers are left to extend the selection.
        if (release->button() == Qt::LeftButton && index.isValid() && release->modifiers() == Qt::NoModifier) {
            // Rebuilds the inputs layoutFor reads, the row's rect and the table's font, so the hit
            // areas match the painted ones.
            QStyleOptionViewItem option;
            option.initFrom(m_table);
            option.rect = m_table->visualRect(index);
            option.font = m_table->font();
            const QPoint point = release->position().toPoint();
            Snippet *snippet = m_model->snippetAt(index.row());
            // A click on the abbreviation selects just that row and edits it. Returning false
            // still lets the table handle the release.
            if (m_delegate->abbreviationRect(option, index).contains(point)) {
                m_table->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
                editAbbreviation(snippet);
                return false;
            }
            // The title is edited only when this snippet is the single selected one and was
            // already selected at the press. The click that first selects a row therefore doesn't
            // open the editor.
            const bool wasSelected = NavigationModel::shared().selectedSnippets().contains(snippet)
                && NavigationModel::shared().selectedSnippets().size() == 1;
            if (wasSelected && m_delegate->titleRect(option, index).contains(point) && m_pressedSelected == snippet)
                editTitle(snippet);
        }
    }
    // A filter sees the press before the viewport does, so the selection read here is the one from
    // before this click.
    if (watched == m_table->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(event);
        const QModelIndex index = m_table->indexAt(press->position().toPoint());
        Snippet *snippet = index.isValid() ? m_model->snippetAt(index.row()) : nullptr;
        // Only a click on a row that was already selected edits its title.
        m_pressedSelected
            = snippet && NavigationModel::shared().selectedSnippets().contains(snippet) ? snippet : nullptr;
    }
    // QWidget's eventFilter passes every other event on to the watched object.
    return QWidget::eventFilter(watched, event);
}

bool SnippetsListView::handleDragEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *move = static_cast<QDragMoveEvent *>(event);
        const QMimeData &drag = *move->mimeData();
        if (event->type() == QEvent::DragEnter) {
            // Each drag entry makes a new drop delegate, whose callback switches the table's
            // highlighted border.
            m_drop = std::make_unique<CategoryDropDelegate>([this](bool targeted) { setDropTargeted(targeted); },
                                                            m_folder, m_categoryType);
            if (m_drop->validateDrop())
                m_drop->dropEntered(drag);
        }
        // The action is asked for on every entry and move. An invalid drop, or no delegate at all,
        // refuses it.
        const Qt::DropAction action = m_drop && m_drop->validateDrop() ? m_drop->dropUpdated(drag) : Qt::IgnoreAction;
        if (action == Qt::IgnoreAction) {
            move->ignore();
        } else {
            move->setDropAction(action);
            move->accept();
        }
        return true;
    }
    case QEvent::DragLeave:
        if (m_drop)
            m_drop->dropExited();
        // The delegate lives only from entry to leave or drop.
        m_drop.reset();
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const bool taken = m_drop && m_drop->validateDrop() && m_drop->performDrop(*drop->mimeData());
        if (taken) {
            // dropUpdated is asked once more to report which action the drop took.
            drop->setDropAction(m_drop->dropUpdated(*drop->mimeData()));
            drop->accept();
        } else {
            drop->ignore();
        }
        m_drop.reset();
        // A completed drop sends no DragLeave, so the highlight is removed here.
        setDropTargeted(false);
        return true;
    }
    default:
        return false;
    }
}

void SnippetsListView::setDropTargeted(bool targeted)
{
    // Skips the update when nothing changes, so the style sheet isn't set again on every drag
    // move.
    if (m_dropTargeted == targeted)
        return;
    m_dropTargeted = targeted;
    // The border applies by object name to this table alone; an empty sheet removes it.
    m_table->setStyleSheet(targeted ? QStringLiteral("QListView#snippetTable { border: 2px solid palette(highlight); "
                                                     "border-radius: 5px; }")
                                    : QString());
}
