/*
 * Shows the library sidebar as a tree of three sections (general categories, snippet types and
 * folders) over a QStandardItemModel, painted by a delegate that adds counts and shortcut badges.
 * Folder rows are rebuilt from the store's categories of type 0. Category record changes arrive in
 * bursts, and a zero-delay timer merges each burst into a single rebuild. Selection flows both
 * ways through NavigationModel: applySelectionFromModel mirrors the model into the tree while
 * m_applyingSelection is set, and selectionChangedInTree sends clicks back and restores the old
 * row if the model refuses. SidebarTree routes snippet and file drags to a CategoryDropDelegate
 * for each row, and folder drags to moveFolder, which renumbers the folders' sort values.
 */
#include "library/SidebarListView.h"

#include "library/CategoryDropDelegate.h"
#include "library/CategoryPresentation.h"
#include "library/DragLabelImage.h"
#include "library/LibraryCommands.h"
#include "library/LibraryServices.h"
#include "shell/NamedAssets.h"
#include "shell/NavigationModel.h"
#include "shell/SheetsModel.h"
#include "shell/tray/KeyCombinationForms.h"
#include "store/Category.h"
#include "store/DragTypes.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/RecordPointer.h"
#include "store/Snippet.h"

#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Rows of the first section, in display order. updateCounts relies on this section and the next
// being the model's top-level rows 0 and 1.
constexpr std::array kGeneralRows{CategoryType::AllSnippets, CategoryType::Popular, CategoryType::Examples,
                                  CategoryType::Macros, CategoryType::Trash};
constexpr std::array kTypeRows{CategoryType::PlainText, CategoryType::Formatted, CategoryType::Code,
                               CategoryType::Image, CategoryType::Smart};

// Returns the folder stored on a row under FolderRole. Callers treat a null result as a row that
// is not a folder.
Category *folderOf(const QModelIndex &index)
{
    return recordCast<Category>(index.data(SidebarListView::FolderRole).value<ManagedObject *>());
}

// Section headers are the only rows without CategoryTypeRole, because sectionItem stores nothing
// but text. An invalid index is never a section.
bool isSection(const QModelIndex &index)
{
    return index.isValid() && !index.data(SidebarListView::CategoryTypeRole).isValid();
}

// A dragged folder row also carries the folder itself (its object URI under
// the folder type), for receivers outside the sidebar.
class SidebarModel : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;

    // Adds the folder format to the standard item-model format, so that receivers outside the
    // sidebar can recognise a dragged folder.
    QStringList mimeTypes() const override { return QStandardItemModel::mimeTypes() << DragTypes::category; }

    // Each folder row among the indexes adds its object URI, one per line. Other rows add nothing,
    // and the extra format is set only if at least one URI was found.
    QMimeData *mimeData(const QModelIndexList &indexes) const override
    {
        QMimeData *data = QStandardItemModel::mimeData(indexes);
        QList<QByteArray> uris;
        for (const QModelIndex &index : indexes) {
            if (const Category *folder = folderOf(index))
                uris << folder->objectURI().toUtf8();
        }
        if (data && !uris.isEmpty())
            data->setData(DragTypes::category, uris.join('\n'));
        return data;
    }
};

// A row: the category's icon and title, its count on the right (none for 0).
class SidebarRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Section headers are drawn bold, at 90% size and in the placeholder colour, with the
        // selected state removed so they never look selected.
        if (isSection(index)) {
            QStyleOptionViewItem header = option;
            initStyleOption(&header, index);
            header.font.setBold(true);
            header.font.setPointSizeF(header.font.pointSizeF() * 0.9);
            header.palette.setColor(QPalette::Text, option.palette.color(QPalette::PlaceholderText));
            header.state &= ~QStyle::State_Selected;
            QStyledItemDelegate::paint(painter, header, index);
            return;
        }
        if (index.data(SidebarListView::TargetedRole).toBool())
            paintTargetedBackground(painter, option);
        // The text area is narrowed from the right: first by the count's width plus 8 pixels, then
        // to 4 pixels left of the badge. For example, with a right edge of 200, a count 14 pixels
        // wide and a badge 30 wide, the text ends at 178 and then at 139.
        const int count = index.data(SidebarListView::CountRole).toInt();
        QStyleOptionViewItem row = option;
        if (count > 0)
            row.rect.setRight(row.rect.right() - countWidth(option, count) - 8);
        const QRect badge = shortcutBadgeRect(option, index);
        if (!badge.isNull())
            row.rect.setRight(badge.left() - 4);
        QStyledItemDelegate::paint(painter, row, index);
        const bool selected = option.state & QStyle::State_Selected;
        // The selection also covers the badge and the count, which are drawn over it.
        if (selected && row.rect.right() < option.rect.right())
            painter->fillRect(QRect(row.rect.right() + 1, option.rect.top(), option.rect.right() - row.rect.right(),
                                    option.rect.height()),
                              option.palette.brush(QPalette::Highlight));
        if (!badge.isNull())
            paintShortcutBadge(painter, option, badge, index.data(SidebarListView::ShortcutRole).toString());
        // A count of zero or less draws nothing. That is how Popular and Examples show no number,
        // since updateCounts sets them to 0.
        if (count < 1)
            return;
        painter->save();
        QColor colour = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        colour.setAlphaF(0.55f);
        painter->setPen(colour);
        // The count is right-aligned 8 pixels in from the edge, the same margin used to narrow the
        // text and to place the badge.
        painter->drawText(option.rect.adjusted(0, 0, -8, 0), Qt::AlignRight | Qt::AlignVCenter,
                          QLocale().toString(count));
        painter->restore();
    }

    // A folder's title is stored with every change, as a snippet's title is,
    // not only on Return or when the field loses the focus.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Sending commitData on each keystroke pushes the text into the model, and the model's
        // itemChanged handler stores the title. Emitting needs a non-const delegate, so this const
        // method casts away const.
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *field = qobject_cast<QLineEdit *>(editor)) {
            auto *self = const_cast<SidebarRowDelegate *>(this);
            connect(field, &QLineEdit::textEdited, self, [self, field] { Q_EMIT self->commitData(field); });
        }
        return editor;
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The general section is created with an empty title, so it collapses to zero height.
        // Every other row is at least 26 pixels tall.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The first section has no header.
        if (isSection(index) && index.data(Qt::DisplayRole).toString().isEmpty())
            return {size.width(), 0};
        size.setHeight(qMax(size.height(), 26));
        return size;
    }

    // Where a folder's shortcut is drawn: left of its count; null without one.
    static QRect shortcutBadgeRect(const QStyleOptionViewItem &option, const QModelIndex &index)
    {
        const QString shortcut = index.data(SidebarListView::ShortcutRole).toString();
        if (shortcut.isEmpty())
            return {};
        const int count = index.data(SidebarListView::CountRole).toInt();
        // Ends 5 pixels left of the count text. For example, with a right edge of 200 and a count
        // width of 14 the badge ends at 173; without a count it ends at 192.
        const int right = option.rect.right() - (count > 0 ? countWidth(option, count) + 5 + 8 : 8);
        // The badge is the shortcut's text width plus 8 pixels, one font height plus 2 tall, and
        // centred vertically on the row.
        const int width = option.fontMetrics.horizontalAdvance(shortcut) + 8;
        const int height = option.fontMetrics.height() + 2;
        return {right - width, option.rect.center().y() - height / 2, width, height};
    }

private:
    // Measures the same locale-formatted string that paint draws, so the reserved width matches
    // the text shown.
    static int countWidth(const QStyleOptionViewItem &option, int count)
    {
        return option.fontMetrics.horizontalAdvance(QLocale().toString(count));
    }

    // A drop that would be taken lights the row up.
    static void paintTargetedBackground(QPainter *painter, const QStyleOptionViewItem &option)
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QColor colour = option.palette.color(QPalette::PlaceholderText);
        colour.setAlphaF(0.75f);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        // The highlight is inset 10 pixels left and right and 1 pixel top and bottom, with rounded
        // corners of 5 pixels.
        painter->drawRoundedRect(QRectF(option.rect.adjusted(10, 1, -10, -1)), 5, 5);
        painter->restore();
    }

    static void paintShortcutBadge(QPainter *painter, const QStyleOptionViewItem &option, const QRect &badge,
                                   const QString &shortcut)
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const bool selected = option.state & QStyle::State_Selected;
        const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        QColor background = option.palette.color(QPalette::PlaceholderText);
        // The fill is translucent, so the selection highlight painted beneath it still shows
        // through.
        background.setAlphaF(0.2f);
        painter->setPen(Qt::NoPen);
        painter->setBrush(background);
        painter->drawRoundedRect(QRectF(badge), 4, 4);
        painter->setPen(text);
        painter->drawText(badge, Qt::AlignCenter, shortcut);
        painter->restore();
    }
};

// Folder rows move by dragging within the Folders section; the sidebar
// renumbers the folders itself instead of letting the model move items.
class SidebarTree : public QTreeView
{
public:
    // The tree keeps the sidebar so that it can ask for the ordered folders and run moveFolder.
    explicit SidebarTree(SidebarListView *sidebar)
        : m_sidebar(sidebar)
    {
    }

    // rebuildFolders checks this so that it does not replace rows while an in-place title editor
    // is open.
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        // Other drags, such as dragged folder rows, go to QTreeView's internal-move handling.
        if (!carriesSnippetsOrFiles(*event->mimeData())) {
            QTreeView::dragEnterEvent(event);
            return;
        }
        // Taken whatever row it enters on, so that the moves over the other rows follow.
        hover(event->position().toPoint(), *event->mimeData());
        // The event is accepted even where no delegate takes the drag, with IgnoreAction as its
        // action. This keeps Qt sending move events as the pointer reaches other rows.
        event->setDropAction(m_drop ? m_drop->dropUpdated(*event->mimeData()) : Qt::IgnoreAction);
        event->accept();
    }

    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (!carriesSnippetsOrFiles(*event->mimeData())) {
            QTreeView::dragMoveEvent(event);
            return;
        }
        hover(event->position().toPoint(), *event->mimeData());
        answer(event);
    }

    void dragLeaveEvent(QDragLeaveEvent *event) override
    {
        // Discards the delegate, so its row's highlight clears when the drag leaves the tree.
        leaveRow();
        QTreeView::dragLeaveEvent(event);
    }

    // A dragged folder shows as a small label beside the pointer, not as its
    // whole opaque row over the place it is dropped on.
    void startDrag(Qt::DropActions supportedActions) override
    {
        const QModelIndex index = currentIndex();
        // Rows that are not folders fall back to the default drag.
        if (!folderOf(index)) {
            QTreeView::startDrag(supportedActions);
            return;
        }
        // Only the current row is dragged, and it goes through SidebarModel::mimeData so that the
        // folder's URI comes along.
        QMimeData *dragged = model()->mimeData({index});
        if (!dragged)
            return;
        auto *drag = new QDrag(this);
        drag->setMimeData(dragged);
        drag->setPixmap(dragLabelImage(index.data(Qt::DecorationRole).value<QIcon>(),
                                       index.data(Qt::DisplayRole).toString(), {}, palette()));
        // The hot spot is the negated kDragLabelOffset, so the label is drawn offset from the
        // pointer by that amount.
        drag->setHotSpot(-kDragLabelOffset);
        drag->exec(supportedActions, defaultDropAction());
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The shortcut badge of a folder opens its settings.
        const QModelIndex index = indexAt(event->position().toPoint());
        // The badge's rectangle is computed from a freshly initialised view option set to the
        // row's visual rectangle, so the hit test uses the delegate's own geometry.
        if (event->button() == Qt::LeftButton && folderOf(index)) {
            QStyleOptionViewItem option;
            initViewItemOption(&option);
            option.rect = visualRect(index);
            if (SidebarRowDelegate::shortcutBadgeRect(option, index).contains(event->position().toPoint())) {
                // The base release still runs first, so the click selects the row as usual before
                // the folder's settings are requested.
                QTreeView::mouseReleaseEvent(event);
                SheetsModel::shared().setCategoryBeingEdited(folderOf(index));
                return;
            }
        }
        QTreeView::mouseReleaseEvent(event);
    }

    void dropEvent(QDropEvent *event) override
    {
        // For a snippet or file drop, hover again so that the delegate matches the row under the
        // drop point, then let it perform the drop. The action reported back is asked for after
        // the drop has been performed.
        if (carriesSnippetsOrFiles(*event->mimeData())) {
            hover(event->position().toPoint(), *event->mimeData());
            const bool taken = m_drop && m_drop->performDrop(*event->mimeData());
            const Qt::DropAction action = taken ? m_drop->dropUpdated(*event->mimeData()) : Qt::IgnoreAction;
            // The delegate is discarded before the event is answered, so its highlight clears
            // whether or not the drop was taken.
            leaveRow();
            if (!taken) {
                event->ignore();
                return;
            }
            event->setDropAction(action);
            event->accept();
            return;
        }
        // For a folder reorder, the event is accepted with IgnoreAction so that the view's
        // internal move does not move items itself.
        const QModelIndex source = currentIndex();
        const QModelIndex target = indexAt(event->position().toPoint());
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        if (!folderOf(source))
            return;
        const QList<Category *> folders = m_sidebar->folders();
        const int from = int(folders.indexOf(folderOf(source)));
        // A drop on empty space or on a section header sends the folder to the end of the list.
        int to = folders.size() - 1;
        if (Category *onto = folderOf(target)) {
            // Dropping onto a folder takes that folder's place. For example, with folders A, B, C
            // and D, dragging D (index 3) below A gives to = 1 and the order A, D, B, C; dragging
            // A below C keeps to = 2 and gives B, C, A, D.
            to = int(folders.indexOf(onto));
            if (dropIndicatorPosition() == QAbstractItemView::BelowItem && to < from)
                ++to;
            else if (dropIndicatorPosition() == QAbstractItemView::AboveItem && to > from)
                --to;
        } else if (target.isValid() && target.parent().isValid()) {
            // A drop on a built-in category row is ignored.
            return;
        }
        // The move is deferred with a zero timer, so the rows are rebuilt only after the drop
        // event has returned, not while the view is still handling it.
        if (from >= 0 && to >= 0 && from != to)
            QTimer::singleShot(0, m_sidebar, [sidebar = m_sidebar, from, to] { sidebar->moveFolder(from, to); });
    }

private:
    static bool carriesSnippetsOrFiles(const QMimeData &drag)
    {
        return CategoryDropDelegate::holdsSnippets(drag) || CategoryDropDelegate::holdsFiles(drag);
    }

    // A row under the pointer gets a drop delegate of its own as the drop enters it.
    void hover(const QPoint &position, const QMimeData &drag)
    {
        const QModelIndex index = indexAt(position);
        // If the pointer is on the same row and a delegate exists, nothing changes. A row whose
        // delegate refused the drop is tried again on every move, because m_drop stays null.
        if (index == m_hovered && m_drop)
            return;
        leaveRow();
        m_hovered = index;
        // Section headers and empty space get no delegate.
        if (!index.isValid() || !index.data(SidebarListView::CategoryTypeRole).isValid())
            return;
        // The highlight callback holds a persistent index, so it does nothing if the row has been
        // removed in the meantime.
        QPersistentModelIndex row = index;
        QAbstractItemModel *rows = model();
        auto drop = std::make_unique<CategoryDropDelegate>(
            [rows, row](bool targeted) {
                if (row.isValid())
                    rows->setData(row, targeted, SidebarListView::TargetedRole);
            },
            folderOf(index), CategoryType(index.data(SidebarListView::CategoryTypeRole).toInt()));
        // A delegate that fails validation is dropped, leaving m_hovered set and m_drop null, so
        // answer then ignores the moves.
        if (!drop->validateDrop())
            return;
        drop->dropEntered(drag);
        m_drop = std::move(drop);
    }

    void leaveRow()
    {
        if (m_drop)
            m_drop->dropExited();
        m_drop.reset();
        m_hovered = QPersistentModelIndex();
    }

    void answer(QDragMoveEvent *event)
    {
        const Qt::DropAction action = m_drop ? m_drop->dropUpdated(*event->mimeData()) : Qt::IgnoreAction;
        if (action == Qt::IgnoreAction) {
            event->ignore();
            return;
        }
        event->setDropAction(action);
        // Accepting with the hovered row's rectangle tells Qt that moves within that rectangle get
        // the same answer.
        event->accept(visualRect(m_hovered));
    }

    SidebarListView *m_sidebar;
    // Owns the delegate for the row currently under a snippet or file drag. It is null outside
    // such drags or when the row refuses the drag.
    std::unique_ptr<CategoryDropDelegate> m_drop;
    QPersistentModelIndex m_hovered;
};

// A folder's shortcut as the recorder shows it; empty without one.
QString shortcutText(Category *folder)
{
    // Turns the stored key code and modifiers into the same text the shortcut recorder displays.
    const std::optional<FolderShortcut> shortcut = folder->shortcutValue();
    if (!shortcut)
        return {};
    return displayText(KeyShortcut{quint16(shortcut->keyCode), shortcut->modifierFlags});
}

QStandardItem *categoryItem(CategoryType type)
{
    // Built-in rows cannot be edited, dragged or used as internal-move targets. Snippet and file
    // drops on them are handled by SidebarTree instead.
    auto *item = new QStandardItem(CategoryPresentation::icon(type), title(type));
    item->setData(int(type), SidebarListView::CategoryTypeRole);
    item->setEditable(false);
    item->setDragEnabled(false);
    item->setDropEnabled(false);
    return item;
}

QStandardItem *sectionItem(const QString &title)
{
    auto *item = new QStandardItem(title);
    // The only flag set is enabled, so a header cannot be selected, edited or dragged.
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

} // namespace

SidebarListView::SidebarListView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SidebarListView"));
    setMinimumWidth(180);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The three sections become the model's top-level rows 0, 1 and 2. updateCounts and the first
    // header's zero height depend on this order.
    m_model = new SidebarModel(this);
    QStandardItem *general = sectionItem(QString());
    for (CategoryType type : kGeneralRows)
        general->appendRow(categoryItem(type));
    QStandardItem *types = sectionItem(tr("Snippet Types"));
    for (CategoryType type : kTypeRows)
        types->appendRow(categoryItem(type));
    m_foldersSection = sectionItem(tr("Folders"));
    m_model->appendRow(general);
    m_model->appendRow(types);
    m_model->appendRow(m_foldersSection);

    auto *tree = new SidebarTree(this);
    m_tree = tree;
    m_tree->setObjectName(QStringLiteral("sidebarTree"));
    m_tree->setModel(m_model);
    m_tree->setItemDelegate(new SidebarRowDelegate(m_tree));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setItemsExpandable(false);
    m_tree->setIndentation(6);
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setIconSize(QSize(18, 18));
    // Only the edit key starts editing through the view; renameFolder opens the editor explicitly.
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // InternalMove lets folder rows be dragged, and SidebarTree::dropEvent stops the model from
    // moving them itself.
    m_tree->setDragDropMode(QAbstractItemView::InternalMove);
    m_tree->setDragEnabled(true);
    m_tree->setAcceptDrops(true);
    m_tree->setDropIndicatorShown(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Sections are expanded once and items cannot be collapsed, so the tree reads as a flat list
    // with headers.
    m_tree->expandAll();
    // This needs the model set and the Folders section appended first, because it places a widget
    // on that section's index.
    addFoldersHeaderButton();
    QPalette palette = m_tree->palette();
    // The Base colour is set to the Window colour so the tree blends with the sidebar's
    // background.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    m_tree->setPalette(palette);
    layout->addWidget(m_tree, 1);
    // A category or folder row fills its own menu, while a section header or empty space offers
    // Add Folder. An empty menu is not shown.
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        QMenu menu(this);
        const QModelIndex index = m_tree->indexAt(position);
        if (index.isValid() && !isSection(index))
            fillContextMenu(&menu, index);
        else
            menu.addAction(CategoryPresentation::themeIcon(QStringLiteral("folder-new")), tr("Add Folder"), this,
                           &SidebarListView::addFolder);
        if (!menu.isEmpty())
            menu.exec(m_tree->viewport()->mapToGlobal(position));
    });
    connect(m_model, &QStandardItemModel::itemChanged, this, [](QStandardItem *item) {
        // A folder's title, edited in place.
        auto *folder = recordCast<Category>(item->data(FolderRole).value<ManagedObject *>());
        if (folder && item->text() != folder->title())
            folder->setTitle(item->text());
    });

    auto *bar = new QWidget;
    buildBottomBar(bar);
    layout->addWidget(bar);

    // Rows, counts and the initial selection are all set before the selectionChanged connection is
    // made, so setting the initial selection is not sent back to NavigationModel.
    rebuildFolders();
    updateCounts();
    applySelectionFromModel();
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SidebarListView::selectionChangedInTree);

    NavigationModel &navigation = NavigationModel::shared();
    connect(&navigation, &NavigationModel::categorySelectionChanged, this, &SidebarListView::applySelectionFromModel);
    connect(&navigation, &NavigationModel::numberOfSnippetsChanged, this, &SidebarListView::updateCounts);
    connect(&navigation, &NavigationModel::numberOfLabeledMacrosChanged, this, &SidebarListView::updateCounts);
    PersistenceController &store = PersistenceController::shared();
    // A null folder triggers a full rebuild, which recounts every folder without a cached count.
    // Otherwise only that folder's row is refreshed.
    connect(&store, &PersistenceController::folderCountReset, this, [this](Category *folder) {
        if (folder)
            updateFolderCount(folder);
        else
            rebuildFolders();
    });
    ManagedObjectContext *context = store.context();
    connect(context, &ManagedObjectContext::recordChanged, this, &SidebarListView::recordChanged);
    connect(context, &ManagedObjectContext::recordWillBeRemoved, this, [this](ManagedObject *record) {
        if (record->entityKind() != EntityKind::Category)
            return;
        // The row of a folder that goes must not outlive it.
        for (int row = 0; row < m_foldersSection->rowCount(); ++row) {
            if (m_foldersSection->child(row)->data(FolderRole).value<ManagedObject *>() == record) {
                m_foldersSection->removeRow(row);
                break;
            }
        }
        scheduleFolderRebuild();
    });
}

// Used twice, for the Folders header and for the bottom bar; the two buttons differ only in object
// name, and both run addFolder.
QToolButton *SidebarListView::makeAddFolderButton(const QString &objectName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(CategoryPresentation::themeIcon(QStringLiteral("folder-new")));
    button->setToolTip(tr("Add Folder"));
    button->setAccessibleName(tr("Add Folder"));
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, &SidebarListView::addFolder);
    return button;
}

// The Folders header carries the button at its end, over the header's row.
void SidebarListView::addFoldersHeaderButton()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 4, 0);
    row->addStretch();
    QToolButton *button = makeAddFolderButton(QStringLiteral("foldersHeaderAddFolderButton"), header);
    button->setIconSize(QSize(14, 14));
    row->addWidget(button);
    // The header widget sits over the Folders section's own index, so the button stays on that
    // header row.
    m_tree->setIndexWidget(m_model->indexFromItem(m_foldersSection), header);
}

void SidebarListView::buildBottomBar(QWidget *bar)
{
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(14, 4, 10, 8);
    layout->addWidget(makeAddFolderButton(QStringLiteral("addFolderButton"), bar));
    layout->addStretch();
    auto *settings = new QToolButton;
    settings->setObjectName(QStringLiteral("sidebarSettingsMenu"));
    settings->setIcon(CategoryPresentation::themeIcon(QStringLiteral("emblem-system")));
    settings->setToolTip(tr("Settings"));
    settings->setAutoRaise(true);
    settings->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(settings);
    // The menu is refilled each time it opens, so it always reflects the current selection.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillSettingsMenu(menu); });
    settings->setMenu(menu);
    layout->addWidget(settings);
}

// The settings menu holds entries only while a folder is selected.
void SidebarListView::fillSettingsMenu(QMenu *menu)
{
    menu->clear();
    const std::optional<CategorySelection> selection = NavigationModel::shared().categorySelection();
    if (!selection || !selection->isFolder())
        return;
    // The action's lambda keeps this RecordPointer and tests it before use.
    RecordPointer<Category> folder = selection->folder;
    QAction *folderSettings = menu->addAction(
        CategoryPresentation::themeIcon(QStringLiteral("preferences-system")),
        tr("Folder Settings for %1").arg(CategoryPresentation::quoted(folder->title())), this, [folder] {
            if (folder)
                SheetsModel::shared().setCategoryBeingEdited(folder);
        });
    // The entry is listed for any folder selection but enabled only when the category's type is
    // Folder.
    folderSettings->setEnabled(folder->type() == CategoryType::Folder);
    menu->addAction(CategoryPresentation::themeIcon(QStringLiteral("emblem-system")), tr("App Settings"), this,
                    [] { LibraryServices::current().openSettings(); });
}

void SidebarListView::addFolder()
{
    LibraryCommands::addFolder();
}

QList<Category *> SidebarListView::folders() const
{
    QList<Category *> result;
    for (Category *category : PersistenceController::shared().context()->objects<Category>()) {
        // Folders are the categories whose stored type attribute is 0. stable_sort keeps the
        // store's order among folders that sortsBefore ranks as equal.
        if (category->primitiveValue(Category::typeAttribute).toLongLong() == 0)
            result << category;
    }
    std::stable_sort(result.begin(), result.end(), &Category::sortsBefore);
    return result;
}

void SidebarListView::rebuildFolders()
{
    // Cleared first, so a change that arrives during the rebuild can schedule another one.
    m_rebuildScheduled = false;
    const QList<Category *> shown = folders();
    // A title edited in place is stored as it is typed: the rows stay while
    // the field is open, and only follow the folders' titles and counts.
    if (static_cast<SidebarTree *>(m_tree)->isEditing() && rowsShow(shown)) {
        for (Category *folder : shown)
            updateFolderCount(folder);
        return;
    }
    const std::optional<CategorySelection> selection = NavigationModel::shared().categorySelection();
    // Held while the rows are replaced, because removing rows can change the tree's selection, and
    // selectionChangedInTree must not pass that change on to NavigationModel.
    m_applyingSelection = true;
    m_foldersSection->removeRows(0, m_foldersSection->rowCount());
    // Counts every uncached folder in one pass, so updateFolderCount below finds the counts cached
    // instead of asking the store once per folder.
    countFoldersOnce(shown);
    for (Category *folder : shown) {
        auto *item = new QStandardItem(CategoryPresentation::icon(CategoryType::Folder), folder->title());
        item->setData(int(CategoryType::Folder), CategoryTypeRole);
        item->setData(QVariant::fromValue<ManagedObject *>(folder), FolderRole);
        item->setEditable(true);
        item->setDragEnabled(true);
        item->setDropEnabled(false);
        item->setData(shortcutText(folder), ShortcutRole);
        m_foldersSection->appendRow(item);
        updateFolderCount(folder);
    }
    m_applyingSelection = false;
    // Only a folder selection needs restoring, because rows in the other sections were not
    // touched.
    if (selection && selection->isFolder())
        applySelectionFromModel();
}

// Returns true when the Folders section shows exactly these folders in this order. Titles are not
// compared.
bool SidebarListView::rowsShow(const QList<Category *> &shown) const
{
    if (m_foldersSection->rowCount() != shown.size())
        return false;
    for (int row = 0; row < m_foldersSection->rowCount(); ++row) {
        if (m_foldersSection->child(row)->data(FolderRole).value<ManagedObject *>() != shown[row])
            return false;
    }
    return true;
}

void SidebarListView::scheduleFolderRebuild()
{
    // Merges any number of category changes within one pass of the event loop into a single
    // rebuild.
    if (m_rebuildScheduled)
        return;
    m_rebuildScheduled = true;
    QTimer::singleShot(0, this, &SidebarListView::rebuildFolders);
}

// Records that are not categories do not affect the sidebar.
void SidebarListView::recordChanged(ManagedObject *record)
{
    if (record->entityKind() == EntityKind::Category) {
        scheduleFolderRebuild();
        return;
    }
}

// Every folder without a cached count is counted in one pass over the snippets.
void SidebarListView::countFoldersOnce(const QList<Category *> &shown)
{
    // Only folders without a cached count get an entry, starting from 0.
    QHash<Category *, int> counts;
    for (Category *folder : shown) {
        if (!folder->numberOfSnippets())
            counts.insert(folder, 0);
    }
    if (counts.isEmpty())
        return;
    // Trashed snippets are not counted, and snippets whose category has no entry are skipped by
    // the hash lookup.
    for (Snippet *snippet : PersistenceController::shared().context()->objects<Snippet>()) {
        const auto found = counts.find(snippet->category());
        if (found != counts.end() && !snippet->isInTrash())
            ++found.value();
    }
    // Stores the counts, so later calls to updateFolderCount use them without asking the store.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        it.key()->setNumberOfSnippets(it.value());
}

// Finds the folder's row by pointer. A folder with no row is left unchanged.
void SidebarListView::updateFolderCount(Category *folder)
{
    for (int row = 0; row < m_foldersSection->rowCount(); ++row) {
        QStandardItem *item = m_foldersSection->child(row);
        if (item->data(FolderRole).value<ManagedObject *>() != folder)
            continue;
        // Counted once, then kept until the store drops the cached count.
        if (!folder->numberOfSnippets())
            folder->setNumberOfSnippets(PersistenceController::shared().numberOfSnippets(folder, CategoryType::Folder));
        // The count is shown from the cache, which was filled just above if it was empty.
        item->setData(*folder->numberOfSnippets(), CountRole);
        if (item->text() != folder->title())
            item->setText(folder->title());
    }
}

void SidebarListView::updateCounts()
{
    NavigationModel &navigation = NavigationModel::shared();
    // Only the first two sections, which hold the built-in rows, are walked; folder counts come
    // from updateFolderCount.
    for (int section = 0; section < 2; ++section) {
        QStandardItem *parent = m_model->item(section);
        for (int row = 0; row < parent->rowCount(); ++row) {
            QStandardItem *item = parent->child(row);
            const auto type = CategoryType(item->data(CategoryTypeRole).toInt());
            int count = 0;
            // Macros shows the number of labelled macros, Popular and Examples stay at 0 so no
            // count is drawn, and every other type asks NavigationModel.
            if (type == CategoryType::Macros)
                count = navigation.numberOfLabeledMacros();
            else if (type != CategoryType::Popular && type != CategoryType::Examples)
                count = navigation.numberOfSnippets(type);
            item->setData(count, CountRole);
        }
    }
}

// Folder selections are matched by folder pointer. Type selections are matched by type, only on
// rows without FolderRole, so a folder row never matches a type selection. Returns an invalid
// index if nothing matches.
QModelIndex SidebarListView::indexOf(const CategorySelection &selection) const
{
    for (int section = 0; section < m_model->rowCount(); ++section) {
        QStandardItem *parent = m_model->item(section);
        for (int row = 0; row < parent->rowCount(); ++row) {
            QStandardItem *item = parent->child(row);
            if (selection.isFolder()) {
                if (item->data(FolderRole).value<ManagedObject *>() == selection.folder.data())
                    return item->index();
            } else if (!item->data(FolderRole).isValid()
                       && item->data(CategoryTypeRole).toInt() == int(selection.type)) {
                return item->index();
            }
        }
    }
    return {};
}

void SidebarListView::applySelectionFromModel()
{
    const std::optional<CategorySelection> selection = NavigationModel::shared().categorySelection();
    const QModelIndex index = selection ? indexOf(*selection) : QModelIndex();
    // The flag stops selectionChangedInTree from sending this programmatic change back to the
    // model.
    m_applyingSelection = true;
    if (index.isValid())
        m_tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        m_tree->selectionModel()->clearSelection();
    m_applyingSelection = false;
}

void SidebarListView::selectionChangedInTree()
{
    if (m_applyingSelection)
        return;
    const QModelIndexList selected = m_tree->selectionModel()->selectedIndexes();
    // A row unselected by a Ctrl+click: the category stays as it is, and so does its highlight.
    if (selected.isEmpty()) {
        // Deferred so the highlight is restored after the selection model has finished its current
        // change.
        QTimer::singleShot(0, this, &SidebarListView::applySelectionFromModel);
        return;
    }
    const QModelIndex index = selected.first();
    // Section headers are not categories, so selecting one changes nothing.
    if (isSection(index))
        return;
    NavigationModel &navigation = NavigationModel::shared();
    // A folder row selects its folder, and any other row selects its category type.
    if (Category *folder = folderOf(index))
        navigation.setCategorySelection(CategorySelection::ofFolder(folder));
    else
        navigation.setCategorySelection(CategorySelection::ofType(CategoryType(index.data(CategoryTypeRole).toInt())));
    // A change the model refused (too soon after the last one) puts the old row back.
    if (navigation.categorySelection()
        != std::optional<CategorySelection>(
            folderOf(index) ? CategorySelection::ofFolder(folderOf(index))
                            : CategorySelection::ofType(CategoryType(index.data(CategoryTypeRole).toInt()))))
        QTimer::singleShot(0, this, &SidebarListView::applySelectionFromModel);
}

void SidebarListView::renameFolder(Category *folder)
{
    const QModelIndex index = indexOf(CategorySelection::ofFolder(folder));
    if (index.isValid())
        m_tree->edit(index);
}

void SidebarListView::moveFolder(int from, int to)
{
    // The rows are made again: no selection may point into them, even one
    // made a moment ago, which the model's own rule would keep.
    NavigationModel &navigation = NavigationModel::shared();
    // Tries an ordinary clear first. If the model keeps its selection, the stored selection and
    // the selected snippets are cleared directly.
    navigation.setCategorySelection(std::nullopt);
    if (navigation.categorySelection()) {
        navigation.setCategorySelectionStored(std::nullopt);
        navigation.setSelectedSnippets({});
    }
    QList<Category *> ordered = folders();
    // The indices were computed at drop time and are checked against the current list;
    // out-of-range indices cancel the move, but the selection stays cleared.
    if (from < 0 || from >= ordered.size() || to < 0 || to >= ordered.size())
        return;
    ordered.move(from, to);
    // Every folder's sort value is set to its position, so the order becomes 0 to n−1 after any
    // move. For example, moving C from 2 to 0 in A, B, C gives C 0, A 1, B 2.
    for (int position = 0; position < ordered.size(); ++position)
        ordered[position]->setSort(qint16(position));
    PersistenceController::shared().requestSave();
    // Rebuilt immediately rather than scheduled, so the rows show the new order at once.
    rebuildFolders();
}

void SidebarListView::fillContextMenu(QMenu *menu, const QModelIndex &index)
{
    const auto type = CategoryType(index.data(CategoryTypeRole).toInt());
    // The menu's lambdas capture this RecordPointer, and each one checks it before use.
    const RecordPointer<Category> folder = folderOf(index);
    LibraryServices &services = LibraryServices::current();
    PersistenceController *store = &PersistenceController::shared();
    if (folder) {
        menu->addAction(CategoryPresentation::themeIcon(QStringLiteral("folder-new")), tr("Add Folder"), this,
                        &SidebarListView::addFolder);
        menu->addSeparator();
        menu->addAction(CategoryPresentation::themeIcon(QStringLiteral("document-edit")), tr("Rename"), this,
                        [this, folder] {
                            if (folder)
                                renameFolder(folder);
                        });
        menu->addAction(CategoryPresentation::themeIcon(QStringLiteral("preferences-system")), tr("Settings"), this,
                        [folder] {
                            if (folder)
                                SheetsModel::shared().setCategoryBeingEdited(folder);
                        });
        services.addExportMenu(menu, folder->title(), CategoryType::Folder, folder);
        menu->addSeparator();
        menu->addAction(CategoryPresentation::icon(CategoryType::Trash), tr("Delete"), this, [folder] {
            if (folder)
                NavigationModel::shared().setCategoryBeingDeleted(folder);
        });
        return;
    }
    // Built-in categories: the listed types get export entries and Remove Duplicates, and Trash
    // gets only the option to empty it. Other types add nothing, so no menu appears for them.
    switch (type) {
    case CategoryType::AllSnippets:
    case CategoryType::Popular:
    case CategoryType::PlainText:
    case CategoryType::Formatted:
    case CategoryType::Image:
    case CategoryType::Code: {
        services.addExportMenu(menu, title(type), type, nullptr);
        menu->addSeparator();
        // Duplicates among the snippets of the category the menu belongs to.
        QAction *remove = menu->addAction(NamedImages::documentOnDocumentBadgeMinus(), tr("Remove Duplicates"), this,
                                          [store, type] { store->removeDuplicateSnippets(nullptr, type); });
        remove->setToolTip(tr("Moves copies with the same snippet content to the trash folder."));
        remove->setObjectName(QStringLiteral("removeDuplicatesAction"));
        break;
    }
    case CategoryType::Trash: {
        QAction *empty = menu->addAction(
            CategoryPresentation::icon(CategoryType::Trash),
            tr("Permanently delete all snippets in %1").arg(CategoryPresentation::quoted(title(CategoryType::Trash))),
            this, [store] { store->emptyTrash(); });
        empty->setObjectName(QStringLiteral("emptyTrashAction"));
        break;
    }
    default:
        break;
    }
}
