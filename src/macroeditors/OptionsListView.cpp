/*
 * Builds the options-list page. A back button and title sit over a QListView of an
 * OptionsListModel, drawn by OptionRowDelegate, and a footer holds a growing text field for the
 * selected option, a Make Default button and move, remove and add buttons. The field and the
 * buttons act on the single selected row. updateControls recomputes the field's text and every
 * button's enabled state after any selection change and any model change. OptionMarkScales tracks
 * the model's marks, and its scaleChanged repaints one row at a time.
 */
#include "macroeditors/OptionsListView.h"

#include "fillin/GrowingTextField.h"
#include "macroeditors/OptionMarkScales.h"
#include "shell/NamedAssets.h"
#include "widgets/ReadableIcon.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These widths split a row from the left: the handle, then the mark, then the text.
constexpr int kHandleWidth = 22;
constexpr int kMarkWidth = 24;
constexpr int kSelectedOptionFieldLines = 10;

// One option row: the drag handle, the default mark (a check box in multiple
// choice, a radio button in single choice, enlarged while it is the default)
// and the option's text, "none" while empty.
class OptionRowDelegate : public QStyledItemDelegate
{
public:
    OptionRowDelegate(OptionsListModel *model, const OptionMarkScales *scales, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_model(model)
        , m_scales(scales)
    {
    }

    // The mark column starts right after the handle. textRect starts 22 + 24 + 4 = 50 pixels from
    // the left edge and ends 4 pixels short of the right; clicks in markRect toggle the mark, and
    // the inline editor fills textRect.
    static QRect markRect(const QRect &row) { return {row.left() + kHandleWidth, row.top(), kMarkWidth, row.height()}; }
    static QRect textRect(const QRect &row) { return row.adjusted(kHandleWidth + kMarkWidth + 4, 0, -4, 0); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        // Draws the row's background, including the selection and alternating colours, before the
        // handle, mark and text are drawn on top.
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, widget);

        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &palette = option.palette;
        const QIcon handle = ReadableIcon::of(NamedImages::menuIcon(QStringLiteral("open-menu")));
        handle.paint(painter, QRect(option.rect.left() + 4, option.rect.center().y() - 7, 14, 14));

        QStyleOptionButton mark;
        mark.state = QStyle::State_Enabled
            | (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        const QStyle::PrimitiveElement element
            = m_model->isMultipleChoice() ? QStyle::PE_IndicatorCheckBox : QStyle::PE_IndicatorRadioButton;
        // Check boxes and radio buttons have separate indicator sizes; the indicator is centred in
        // the mark column at the size that fits its kind.
        const int indicator = style->pixelMetric(m_model->isMultipleChoice() ? QStyle::PM_IndicatorWidth
                                                                             : QStyle::PM_ExclusiveIndicatorWidth);
        const QRect markArea = markRect(option.rect);
        mark.rect = QRect(markArea.left() + (markArea.width() - indicator) / 2, markArea.center().y() - indicator / 2,
                          indicator, indicator);
        painter->save();
        const qreal scale = m_scales->scale(index.row());
        // Scaling about the indicator's centre grows it in place. At 1.2, a 16-pixel indicator
        // covers about 19 pixels around the same point.
        const QPointF centre = QRectF(mark.rect).center();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(centre);
        painter->scale(scale, scale);
        painter->translate(-centre);
        style->drawPrimitive(element, &mark, painter, widget);
        painter->restore();

        const QString text = index.data(Qt::DisplayRole).toString();
        painter->save();
        painter->setPen(text.isEmpty() ? palette.color(QPalette::PlaceholderText)
                                       : palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // A row shows one line; the footer field shows the whole text.
        const QRect textArea = textRect(option.rect);
        const QString shown
            = text.isEmpty() ? OptionsListView::tr("none") : QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
        painter->drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft,
                          option.fontMetrics.elidedText(shown, Qt::ElideRight, textArea.width()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Rows are at least 26 pixels tall and 6 pixels taller than the default hint.
        size.setHeight(std::max(size.height() + 6, 26));
        return size;
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonPress
            && event->type() != QEvent::MouseButtonDblClick)
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Clicks outside the mark go to the base class, which handles selection and editing.
        if (!markRect(option.rect).contains(mouse->position().toPoint()))
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        // Presses and double-clicks on the mark are swallowed, so they neither select the row nor
        // start editing, and only a left-button release toggles. The toggle goes through setData,
        // so in single choice, clicking the checked radio button leaves it checked.
        if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
            const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        return true;
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The inline editor covers only the text column, leaving the handle and the mark visible.
        editor->setGeometry(textRect(option.rect));
    }

private:
    OptionsListModel *m_model;
    const OptionMarkScales *m_scales;
};

// Builds an icon-only, auto-raised button whose tooltip and accessible name are both the title.
QToolButton *rowButton(const QString &title, const QString &icon, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(ReadableIcon::of(NamedImages::menuIcon(icon)));
    button->setToolTip(title);
    button->setAccessibleName(title);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

} // namespace

OptionsListView::OptionsListView(QWidget *parent)
    : QWidget(parent)
    , m_model(new OptionsListModel(this))
    , m_markScales(new OptionMarkScales(m_model, this))
    , m_list(new QListView(this))
    , m_selectedOptionField(new GrowingTextField(this))
    , m_makeDefaultButton(new QToolButton(this))
    , m_moveUpButton(rowButton(tr("Move up"), QStringLiteral("go-up"), this))
    , m_moveDownButton(rowButton(tr("Move down"), QStringLiteral("go-down"), this))
    , m_removeButton(rowButton(tr("Remove"), QStringLiteral("list-remove"), this))
    , m_addButton(rowButton(tr("Add"), QStringLiteral("list-add"), this))
{
    auto *layout = new QVBoxLayout(this);

    auto *header = new QHBoxLayout;
    auto *back = new QToolButton(this);
    back->setArrowType(Qt::LeftArrow);
    back->setAutoRaise(true);
    back->setToolTip(tr("Back"));
    back->setAccessibleName(tr("Back"));
    connect(back, &QToolButton::clicked, this, &OptionsListView::backRequested);
    auto *title = new QLabel(tr("Options List"), this);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    header->addWidget(back);
    header->addWidget(title);
    header->addStretch();
    layout->addLayout(header);

    m_list->setModel(m_model);
    // The delegate reads the multiple-choice flag from the model and the scales from m_markScales
    // on every paint.
    m_list->setItemDelegate(new OptionRowDelegate(m_model, m_markScales, m_list));
    connect(m_markScales, &OptionMarkScales::scaleChanged, this,
            [this](int row) { m_list->update(m_model->index(row)); });
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAlternatingRowColors(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::SelectedClicked);
    m_list->setDragEnabled(true);
    m_list->setAcceptDrops(true);
    m_list->setDropIndicatorShown(true);
    m_list->setDragDropMode(QAbstractItemView::DragDrop);
    // Copy is the only action the model supports; on the drop, the model moves the rows itself.
    m_list->setDefaultDropAction(Qt::CopyAction);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_list, 1);

    auto *footer = new QHBoxLayout;
    m_selectedOptionField->setAccessibleName(tr("Selected option"));
    m_selectedOptionField->setMaximumLineCount(kSelectedOptionFieldLines);
    footer->addWidget(m_selectedOptionField, 1);
    m_makeDefaultButton->setText(tr("Make Default"));
    m_makeDefaultButton->setIcon(ReadableIcon::of(NamedImages::menuIcon(QStringLiteral("object-select"))));
    m_makeDefaultButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    footer->addWidget(m_makeDefaultButton);
    auto *group = new QHBoxLayout;
    group->setSpacing(0);
    for (QToolButton *button : {m_moveUpButton, m_moveDownButton, m_removeButton, m_addButton})
        group->addWidget(button);
    footer->addLayout(group);
    layout->addLayout(footer);
    auto *note
        = new QLabel(tr("Adjust which option is selected by default when you use a snippet with this macro."), this);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignHCenter);
    QFont small = note->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    note->setFont(small);
    note->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(note);

    // Each button reads the selection when clicked, so it acts on whatever row is selected at that
    // moment.
    connect(m_makeDefaultButton, &QToolButton::clicked, this, [this] { makeDefault(selectedOptionIndex()); });
    connect(m_moveUpButton, &QToolButton::clicked, this, [this] { moveUp(selectedOptionIndex()); });
    connect(m_moveDownButton, &QToolButton::clicked, this, [this] { moveDown(selectedOptionIndex()); });
    connect(m_removeButton, &QToolButton::clicked, this, [this] { remove(selectedOptionIndex()); });
    connect(m_addButton, &QToolButton::clicked, this, &OptionsListView::add);
    // Showing another row's text writes nothing: the row holds that text already.
    connect(m_selectedOptionField, &GrowingTextField::textChanged, this, [this] {
        const std::optional<int> row = selectedOptionIndex();
        const QString text = m_selectedOptionField->toPlainText();
        // Writes only when the text differs from the stored option, so updateControls filling the
        // field for a newly selected row writes nothing back.
        if (row && m_model->options().value(*row) != text)
            m_model->setData(m_model->index(*row), text, Qt::EditRole);
    });
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &OptionsListView::updateControls);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &OptionsListView::updateControls);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &OptionsListView::updateControls);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &OptionsListView::updateControls);
    connect(m_model, &QAbstractItemModel::modelReset, this, &OptionsListView::updateControls);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &OptionsListView::updateControls);
    connect(m_list, &QListView::customContextMenuRequested, this, [this](const QPoint &position) {
        const QModelIndex index = m_list->indexAt(position);
        if (!index.isValid())
            return;
        // exec blocks until the menu closes, and the unique_ptr then deletes it.
        std::unique_ptr<QMenu> menu(contextMenuForRow(index.row(), this));
        menu->exec(m_list->viewport()->mapToGlobal(position));
    });
    updateControls();
}

void OptionsListView::load(const QStringList &options, const OptionsListModel::Indexes &defaultOptionIndexes,
                           bool isMultipleChoice)
{
    m_model->setContent(options, defaultOptionIndexes, isMultipleChoice);
    // Clears the selection and refreshes the controls; after the reset, the field and the row
    // buttons are disabled until a row is chosen.
    setSelectedOptionIndex(std::nullopt);
}

std::optional<int> OptionsListView::selectedOptionIndex() const
{
    const QModelIndexList rows = m_list->selectionModel()->selectedIndexes();
    if (rows.isEmpty())
        return std::nullopt;
    // Takes the first selected index, and only that index is used.
    return rows.first().row();
}

void OptionsListView::setSelectedOptionIndex(std::optional<int> row)
{
    // No row, or a row outside the list, clears the selection instead of selecting.
    if (!row || *row < 0 || *row >= m_model->rowCount()) {
        m_list->selectionModel()->clear();
    } else {
        const QModelIndex index = m_model->index(*row);
        m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }
    updateControls();
}

bool OptionsListView::canMoveUp(std::optional<int> row) const
{
    // With no row, 0 - 1 = -1, so moving up is refused.
    const int above = row.value_or(0) - 1;
    return above >= 0 && above < m_model->rowCount();
}

bool OptionsListView::canMoveDown(std::optional<int> row) const
{
    const int below = row.value_or(2000) + 1;
    return below >= 0 && below < m_model->rowCount();
}

bool OptionsListView::canRemove(std::optional<int> row) const
{
    // At least two options must exist, so the last option cannot be removed.
    return row && m_model->rowCount() >= 2;
}

void OptionsListView::swap(int row, int other)
{
    m_model->swapRows(row, other);
    // The selection moves with the option, so repeated clicks keep moving the same option.
    setSelectedOptionIndex(other);
}

void OptionsListView::moveUp(std::optional<int> row)
{
    if (row && *row - 1 >= 0)
        swap(*row, *row - 1);
}

void OptionsListView::moveDown(std::optional<int> row)
{
    if (row && *row + 1 < m_model->rowCount())
        swap(*row, *row + 1);
}

void OptionsListView::remove(std::optional<int> row)
{
    if (!canRemove(row))
        return;
    // Clearing first empties and disables the field while no row is selected, so its textChanged
    // writes into no row while the options shift up.
    setSelectedOptionIndex(std::nullopt);
    m_model->removeOption(*row);
}

void OptionsListView::add()
{
    // The new option is appended at the end and is not selected.
    m_model->addOption();
}

void OptionsListView::makeDefault(std::optional<int> row)
{
    if (row)
        m_model->makeDefault(*row);
}

// Each action captures the right-clicked row, not the current selection; the caller owns the
// returned menu.
QMenu *OptionsListView::contextMenuForRow(int row, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->addAction(ReadableIcon::of(NamedImages::menuIcon(QStringLiteral("object-select"))), tr("Make Default"), this,
                    [this, row] { makeDefault(row); });
    menu->addAction(ReadableIcon::of(NamedImages::menuIcon(QStringLiteral("go-up"))), tr("Move up"), this,
                    [this, row] { moveUp(row); })
        ->setEnabled(canMoveUp(row));
    menu->addAction(ReadableIcon::of(NamedImages::menuIcon(QStringLiteral("go-down"))), tr("Move down"), this,
                    [this, row] { moveDown(row); })
        ->setEnabled(canMoveDown(row));
    menu->addAction(ReadableIcon::of(NamedImages::menuIcon(QStringLiteral("list-remove"))), tr("Remove"), this,
                    [this, row] { remove(row); })
        ->setEnabled(canRemove(row));
    menu->addAction(ReadableIcon::of(NamedImages::menuIcon(QStringLiteral("list-add"))), tr("Add"), this,
                    &OptionsListView::add);
    return menu;
}

void OptionsListView::updateControls()
{
    const std::optional<int> row = selectedOptionIndex();
    m_selectedOptionField->setEnabled(row.has_value());
    // An out-of-range row yields an empty string through value().
    const QString text = row ? m_model->options().value(*row) : QString();
    // Rewrites the field only when its text differs, so typing is not interrupted by setting the
    // same text again.
    if (m_selectedOptionField->toPlainText() != text)
        m_selectedOptionField->setPlainText(text);
    m_makeDefaultButton->setEnabled(row.has_value());
    m_moveUpButton->setEnabled(canMoveUp(row));
    m_moveDownButton->setEnabled(canMoveDown(row));
    m_removeButton->setEnabled(canRemove(row));
    m_addButton->setEnabled(true);
}
