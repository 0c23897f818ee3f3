/*
 * Builds the column of labelled macros: a search field, a tip shown until the user closes it, a
 * tree with one bold header per listed kind, and a footer note. reload() asks MacroInterpreter for
 * each kind's labelled macros and stores them in m_lists. showRows() then rebuilds each header's
 * child rows from m_lists, keeping those whose macro string contains the search text. The
 * selection mirrors SheetsModel2's macro being edited in both directions: selectMacroBeingEdited()
 * selects the matching row, and chooseRow() hands a chosen row back. m_showing marks the stretches
 * where the code itself changes the selection, so those changes are not taken as choices.
 */
#include "macroeditors/MacroListView.h"

#include "editor/MacroTextAttachmentView.h"
#include "fillin/FillInTip.h"
#include "macros/MacroInterpreter.h"
#include "shell/NavigationModel.h"
#include "shell/SheetsModel2.h"
#include "shell/SnippetListModel.h"
#include "store/CategorySelection.h"
#include "store/PersistenceController.h"
#include "store/RecordPointer.h"
#include "store/Snippet.h"
#include "widgets/ReadableIcon.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Process-wide and shared by every list view; showInSnippet reads it each time it schedules the
// scroll.
int g_scrollDelayMs = 500;
// Each macro row keeps its full macro string under this role, while headers leave it null; the
// context menu uses that null to tell headers from rows.
constexpr int kMacroStringRole = Qt::UserRole + 1;
constexpr int kFooterMinimumHeight = 70;

// This order sets the order of the sections in the tree and of the entries in m_lists.
const QList<MacroType> kListedKinds{MacroType::date, MacroType::textField, MacroType::options};

// Space above every section but the first. Without it two empty sections'
// headers sit line on line and read as one header wrapped ("Text Options").
class SectionGapDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only top-level items after the first get the gap. Rows inside a section and the first header
    // get 0, so with three sections only headers 1 and 2 are 12 pixels taller.
    static int gap(const QModelIndex &index)
    {
        return !index.parent().isValid() && index.row() > 0 ? 12 : 0;
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, gap(index));
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Paints into a rectangle whose top is lowered by the gap, so the extra height that
        // sizeHint asked for stays blank above the header.
        QStyleOptionViewItem below = option;
        below.rect.setTop(option.rect.top() + gap(index));
        QStyledItemDelegate::paint(painter, below, index);
    }
};

// The label as a small outlined tag, the count at the trailing end.
QWidget *makeRow(const LabeledMacro &entry, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 2, 10, 2);
    auto *tag = new QLabel(entry.label, row);
    tag->setObjectName(QStringLiteral("labelTag"));
    tag->setTextFormat(Qt::PlainText);
    tag->setStyleSheet(QStringLiteral("QLabel#labelTag { border: 2px solid palette(highlight); border-radius: 4px;"
                                      " padding: 2px 6px; }"));
    const int count = entry.numberOfMacrosWithSameLabel;
    // A count below 2, including 0, reads "1". Larger counts use the locale's number formatting,
    // so 1234 is shown with that locale's digit grouping.
    auto *number = new QLabel(count < 2 ? QStringLiteral("1") : QLocale().toString(count), row);
    number->setObjectName(QStringLiteral("macroCount"));
    number->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(tag);
    layout->addStretch(1);
    layout->addWidget(number);
    // The accessible name is the label alone; the count is not part of it.
    row->setAccessibleName(entry.label);
    return row;
}

} // namespace

int MacroListView::scrollDelayMs()
{
    return g_scrollDelayMs;
}

void MacroListView::setScrollDelayMs(int milliseconds)
{
    g_scrollDelayMs = milliseconds;
}

MacroListView::MacroListView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MacroListView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("macroSearchField"));
    m_search->setPlaceholderText(tr("Search"));
    m_search->setClearButtonEnabled(true);
    layout->addWidget(m_search);

    const QString tipIdentifier = QStringLiteral("MacroListTip");
    // Whether the tip is closed is checked once, at construction, so closing it later does not
    // change a view that already exists.
    if (!FillInTip::isClosed(tipIdentifier)) {
        layout->addWidget(new FillInTip(
            {tipIdentifier, tr("List of labeled macros"),
             tr("Here you will find an overview of all macros that have labels, making it easier to edit them "
                "across multiple snippets.")},
            this));
    }

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("labeledMacroList"));
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setItemDelegate(new SectionGapDelegate(m_list));
    layout->addWidget(m_list, 1);
    // Headers are created only here. showRows replaces their children, and section() finds each
    // header again by the kind stored under Qt::UserRole.
    for (const MacroType type : kListedKinds) {
        auto *header = new QTreeWidgetItem(m_list, {MacroTypes::title(type)});
        header->setIcon(0, ReadableIcon::fromTheme(MacroTextAttachmentView::systemImageName(type)));
        // Enabled but not selectable, so a selection can only ever hold macro rows.
        header->setFlags(Qt::ItemIsEnabled);
        header->setData(0, Qt::UserRole, static_cast<int>(type));
        QFont bold = header->font(0);
        bold.setBold(true);
        header->setFont(0, bold);
        header->setExpanded(true);
    }
    auto *footer = new QLabel(
        tr("New labeled macros will appear here automatically after you create them in your snippets."), this);
    footer->setObjectName(QStringLiteral("macroListFooter"));
    footer->setWordWrap(true);
    footer->setMinimumHeight(kFooterMinimumHeight);
    footer->setMargin(8);
    footer->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(footer);

    connect(m_search, &QLineEdit::textChanged, this, &MacroListView::showRows);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &MacroListView::chooseRow);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        QTreeWidgetItem *item = m_list->itemAt(point);
        // Headers and empty space get no menu. The menu is shown without blocking, so it deletes
        // itself when closed.
        if (!item || item->data(0, kMacroStringRole).isNull())
            return;
        if (QMenu *menu = rowMenu(item->data(0, kMacroStringRole).toString(), this)) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(m_list->viewport()->mapToGlobal(point));
        }
    });
    // Every change of the macro being edited rereads all lists and then reselects, through
    // showRows, the row of the new macro.
    connect(&SheetsModel2::shared(), &SheetsModel2::macroStringBeingEditedChanged, this, &MacroListView::reload);
    reload();
}

// A linear scan of the headers that returns null for a kind outside kListedKinds. showRows uses
// the result unchecked; every kind in m_lists comes from kListedKinds, so each has a section.
QTreeWidgetItem *MacroListView::section(MacroType type) const
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        if (m_list->topLevelItem(i)->data(0, Qt::UserRole).toInt() == static_cast<int>(type))
            return m_list->topLevelItem(i);
    }
    return nullptr;
}

void MacroListView::reload()
{
    // Rebuilt from scratch in kListedKinds order, one pair per kind, even when a kind has no
    // labelled macros.
    m_lists.clear();
    for (const MacroType type : kListedKinds)
        m_lists.append({type, MacroInterpreter::shared().labeledMacros(type)});
    showRows();
}

void MacroListView::showRows()
{
    // Both sides are lower-cased, and the term is matched against the whole macro string, not only
    // the label, so text inside the arguments also matches. An empty term keeps every entry.
    const QString term = m_search->text().toLower();
    // Removing and creating rows can change the selection and emit itemSelectionChanged; while
    // this flag is set, chooseRow ignores those signals.
    m_showing = true;
    for (const auto &[type, entries] : std::as_const(m_lists)) {
        QTreeWidgetItem *header = section(type);
        qDeleteAll(header->takeChildren());
        for (const LabeledMacro &entry : entries) {
            if (!term.isEmpty() && !entry.macroString.toLower().contains(term))
                continue;
            auto *row = new QTreeWidgetItem(header);
            row->setData(0, kMacroStringRole, entry.macroString);
            row->setData(0, Qt::AccessibleTextRole, entry.label);
            // The visible row is the widget built by makeRow; the item itself carries only the
            // macro string and the accessible text.
            m_list->setItemWidget(row, 0, makeRow(entry, m_list));
        }
        // Keeps each section open, including one whose rows were all filtered out, so its header
        // still shows.
        header->setExpanded(true);
    }
    m_showing = false;
    // The rows were recreated, so any previous selection is gone; it is restored from
    // SheetsModel2.
    selectMacroBeingEdited();
}

void MacroListView::selectMacroBeingEdited()
{
    const std::optional<QString> editing = SheetsModel2::shared().macroStringBeingEdited();
    m_showing = true;
    m_list->clearSelection();
    // With nothing being edited, the loop condition fails at once and the selection is left
    // cleared.
    for (int i = 0; editing && i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *header = m_list->topLevelItem(i);
        for (int j = 0; j < header->childCount(); ++j) {
            // Every row whose string equals the edited one is selected, and each match is made
            // current in turn, so the last match ends up current.
            if (header->child(j)->data(0, kMacroStringRole).toString() == *editing) {
                header->child(j)->setSelected(true);
                m_list->setCurrentItem(header->child(j));
            }
        }
    }
    m_showing = false;
}

void MacroListView::chooseRow()
{
    if (m_showing)
        return;
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        // Clicking beside the rows keeps the macro being edited.
        selectMacroBeingEdited();
        return;
    }
    // Only the first selected row is used; its stored macro string becomes the one being edited.
    SheetsModel2::shared().setMacroStringBeingEdited(selected.first()->data(0, kMacroStringRole).toString());
}

QMenu *MacroListView::rowMenu(const QString &macroString, QWidget *parent)
{
    std::optional<LabeledMacro> found;
    for (const auto &[type, entries] : std::as_const(m_lists)) {
        for (const LabeledMacro &entry : entries) {
            // Takes the first entry carrying this string across all kinds and ignores later ones.
            // If the string is no longer in the lists read last, the method returns null and no
            // menu appears.
            if (entry.macroString == macroString && !found)
                found = entry;
        }
    }
    if (!found)
        return nullptr;
    auto *menu = new QMenu(parent);
    // The menu owns the action's connection, so the copy lambda lives only as long as the menu.
    menu->addAction(ReadableIcon::fromTheme(QStringLiteral("edit-copy")), tr("Copy"), menu, [macroString] {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(macroString);
    });
    menu->addSeparator();
    QMenu *showIn = menu->addMenu(ReadableIcon::fromTheme(QStringLiteral("text-x-generic")), tr("Show in"));
    QList<Snippet *> snippets;
    // UUIDs that no longer fetch a snippet are left out; if none resolve, the "Show in" submenu
    // stays empty.
    for (const QString &uuid : std::as_const(found->snippets)) {
        if (Snippet *snippet = PersistenceController::shared().fetchSnippetByUUID(uuid))
            snippets.append(snippet);
    }
    // By title in code-point order, as the titles are, not as a language sorts them.
    std::sort(snippets.begin(), snippets.end(), [](Snippet *a, Snippet *b) { return a->title() < b->title(); });
    for (Snippet *snippet : std::as_const(snippets)) {
        QAction *action = showIn->addAction(snippet->title());
        action->setData(snippet->uuid());
        // Captures the UUID rather than the pointer, so the snippet is fetched again when the
        // action fires.
        connect(action, &QAction::triggered, menu, [uuid = snippet->uuid()] { showInSnippet(uuid); });
    }
    return menu;
}

void MacroListView::showInSnippet(const QString &uuid)
{
    Snippet *snippet = PersistenceController::shared().fetchSnippetByUUID(uuid);
    if (!snippet)
        return;
    NavigationModel &navigation = NavigationModel::shared();
    // Switches to the all-snippets category before selecting, so the snippet is selected there
    // rather than in whatever category was showing before.
    navigation.setCategorySelection(CategorySelection::ofType(CategoryType::AllSnippets));
    navigation.setSelectedSnippets({snippet});
    // The scroll is put off by the delay and reads the snippet through a RecordPointer; if the
    // snippet is gone by then, nothing happens. The timer is tied to the navigation model, not to
    // this view.
    QTimer::singleShot(g_scrollDelayMs, &navigation, [record = RecordPointer<Snippet>(snippet)] {
        if (Snippet *found = record.data())
            SnippetListModel::shared().setScrollToNextSelection(found);
    });
}
