/*
 * Lays out, paints and edits the rows of the snippet list. layoutFor is the only place where row
 * geometry is worked out, from the style option and the model's roles. paint, titleRect,
 * abbreviationRect and updateEditorGeometry all call it, so clicks and editors line up with what
 * is drawn. The first line is filled from the right: the use count, then the abbreviation pill or
 * its add button, and the title takes what is left beside the icon. Editing goes one of two ways,
 * chosen by m_editedPart: a line edit for the title, whose text goes through setEditorData and
 * setModelData, or an abbreviation field from LibraryServices that stores itself and asks to be
 * closed through a queued call.
 */
#include "library/SnippetListItemDelegate.h"

#include "library/CategoryPresentation.h"
#include "library/LibraryServices.h"
#include "library/SnippetsTableModel.h"
#include "shell/tray/SharedFormatters.h"
#include "store/Snippet.h"
#include "store/PersistenceController.h"
#include "store/SettingsController.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPointer>

namespace {

// Sizes in pixels, shared by layoutFor, paint and sizeHint.
constexpr int kPadding = 2;
constexpr int kLineSpacing = 3;
constexpr int kItemSpacing = 4;
constexpr int kIconSize = 16;

QFont headlineFont(const QFont &base)
{
    QFont font = base;
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont subheadlineFont(const QFont &base)
{
    QFont font = base;
    // The subheadline is 90% of the base point size.
    font.setPointSizeF(base.pointSizeF() * 0.9);
    return font;
}

QString useCountText(const QModelIndex &index)
{
    const int useCount = index.data(SnippetsTableModel::UseCountRole).toInt();
    // A count of zero or less, or the setting turned off, gives an empty string, so no use count
    // is laid out or drawn.
    if (useCount < 1 || !SettingsController::shared().showSnippetUseCount())
        return {};
    return QLocale().toString(useCount);
}

} // namespace

struct SnippetListItemDelegate::Layout {
    QRect icon;
    QRect title;
    QRect abbreviation;
    QRect firstLineUseCount;
    QRect secondLine;
    QString abbreviationText;
    QString useCount;
    QString folderTitle;
    QDateTime deletionDate;
    bool folderLine = false;
};

SnippetListItemDelegate::SnippetListItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

SnippetListItemDelegate::Layout SnippetListItemDelegate::layoutFor(const QStyleOptionViewItem &option,
                                                                   const QModelIndex &index) const
{
    Layout layout;
    // Insets the row by 6 px on the left and right (padding plus 4) and by 2 px at the top and
    // bottom.
    const QRect inner = option.rect.adjusted(kPadding + 4, kPadding, -kPadding - 4, -kPadding);
    const QFontMetrics headline(headlineFont(option.font));
    const QFontMetrics subheadline(subheadlineFont(option.font));
    // The first line is never shorter than the 16 px icon.
    const int firstHeight = qMax(headline.height(), kIconSize);
    QRect first(inner.left(), inner.top(), inner.width(), firstHeight);

    layout.deletionDate = index.data(SnippetsTableModel::DeletionDateRole).toDateTime();
    layout.folderTitle = index.data(SnippetsTableModel::FolderTitleRole).toString();
    // The test is isNull, so an empty but present folder title still gets a folder line. A trashed
    // row shows its deletion date instead of a folder line.
    const bool hasFolder = !index.data(SnippetsTableModel::FolderTitleRole).isNull();
    layout.folderLine = m_showCategory && hasFolder && !layout.deletionDate.isValid();
    layout.useCount = useCountText(index);
    layout.abbreviationText = index.data(SnippetsTableModel::AbbreviationRole).toString();

    layout.icon = QRect(first.left(), first.center().y() - kIconSize / 2, kIconSize, kIconSize);
    int right = first.right();
    // The use count sits on the first line only when there is no folder line. Otherwise paint
    // draws it at the end of the second line.
    if (!layout.folderLine && !layout.useCount.isEmpty()) {
        const int width = subheadline.horizontalAdvance(layout.useCount) + 2;
        layout.firstLineUseCount = QRect(right - width + 1, first.top(), width, firstHeight);
        right -= width + kItemSpacing;
    }
    // Without an abbreviation the slot is a square for the add button. With one, it is the text's
    // width plus 12, capped at half the line: for a 300 px line and a 200 px text, min(212, 150) =
    // 150.
    const int abbreviationWidth = layout.abbreviationText.isEmpty()
        ? firstHeight
        : qMin(subheadline.horizontalAdvance(layout.abbreviationText) + 12, first.width() / 2);
    // Subtracting the width and adding 1 puts the rectangle's right edge exactly at `right`.
    layout.abbreviation = QRect(right - abbreviationWidth + 1, first.top(), abbreviationWidth, firstHeight);
    right -= abbreviationWidth + kItemSpacing;
    const int titleLeft = layout.icon.right() + 1 + kItemSpacing;
    // The title is kept at least 10 px wide, even when a narrow row would leave it less room.
    layout.title = QRect(titleLeft, first.top(), qMax(10, right - titleLeft + 1), firstHeight);
    // Without a second line the rect stays null, and paint checks for that before drawing the
    // line.
    if (m_hasSecondLine)
        layout.secondLine = QRect(inner.left(), first.bottom() + 1 + kLineSpacing, inner.width(), subheadline.height());
    return layout;
}

QRect SnippetListItemDelegate::titleRect(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return layoutFor(option, index).title;
}

QRect SnippetListItemDelegate::abbreviationRect(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return layoutFor(option, index).abbreviation;
}

QString SnippetListItemDelegate::deletionText(const QDateTime &deletionDate)
{
    // Measured against the time of painting, so the wording changes only when the row is drawn
    // again.
    return relativeDateTimeFormatter().localizedString(deletionDate, QDateTime::currentDateTime());
}

void SnippetListItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &styleOption,
                                    const QModelIndex &index) const
{
    QStyleOptionViewItem option = styleOption;
    // initStyleOption fills in the text and icon from the model. They are cleared below so that
    // the style draws only the background and the selection.
    initStyleOption(&option, index);
    const Layout layout = layoutFor(option, index);
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;

    // The background and selection as the style draws them, without the text.
    option.text.clear();
    option.icon = QIcon();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &option, painter, widget);

    painter->save();
    // Rows of a window that is not active use the inactive colours.
    const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    const QColor primary = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    QColor secondary = primary;
    // Secondary items use the primary colour at 60% opacity.
    secondary.setAlphaF(0.6f);

    const auto type = SnippetType(index.data(SnippetsTableModel::TypeRole).toInt());
    CategoryPresentation::icon(type).paint(painter, layout.icon);

    painter->setFont(headlineFont(option.font));
    painter->setPen(primary);
    const QFontMetrics headline(painter->font());
    painter->drawText(
        layout.title, Qt::AlignLeft | Qt::AlignVCenter,
        headline.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, layout.title.width()));

    const QFont small = subheadlineFont(option.font);
    painter->setFont(small);
    const QFontMetrics subheadline(small);
    if (!layout.abbreviationText.isEmpty()) {
        QColor badge = secondary;
        // setAlphaF sets the opacity outright, so the badge is 15% opaque, not 15% of the
        // secondary colour.
        badge.setAlphaF(0.15f);
        painter->setPen(Qt::NoPen);
        painter->setBrush(badge);
        // The pill is inset by 1 px at the top and bottom. Its text is elided to leave about 4 px
        // on each side.
        const QRect pill = layout.abbreviation.adjusted(0, 1, 0, -1);
        painter->drawRoundedRect(pill, 4, 4);
        painter->setPen(primary);
        painter->drawText(pill, Qt::AlignCenter,
                          subheadline.elidedText(layout.abbreviationText, Qt::ElideRight, pill.width() - 8));
    } else if (hovered || selected || !SettingsController::shared().hideAbbreviationAddButton()) {
        // The add button of a snippet without abbreviation.
        painter->setPen(QPen(secondary, 1.5));
        const QPoint centre = layout.abbreviation.center();
        painter->drawLine(centre + QPoint(-4, 0), centre + QPoint(4, 0));
        painter->drawLine(centre + QPoint(0, -4), centre + QPoint(0, 4));
    }

    QFont bold = small;
    bold.setBold(true);
    // A default QRect is null, so this is true only when layoutFor placed the count on the first
    // line.
    if (!layout.firstLineUseCount.isNull()) {
        painter->setFont(bold);
        painter->setPen(secondary);
        painter->drawText(layout.firstLineUseCount, Qt::AlignRight | Qt::AlignVCenter, layout.useCount);
    }

    // Drawn only for a row with a folder line or a deletion date, and only when the list has a
    // second line.
    if (!layout.secondLine.isNull() && (layout.folderLine || layout.deletionDate.isValid())) {
        QRect line = layout.secondLine;
        // The icon is at most 14 px, or smaller when the line is lower than that.
        const int iconSize = qMin(line.height(), 14);
        const QRect icon(line.left(), line.center().y() - iconSize / 2, iconSize, iconSize);
        const CategoryType symbol = layout.deletionDate.isValid() ? CategoryType::Trash : CategoryType::Folder;
        CategoryPresentation::icon(symbol).paint(painter, icon, Qt::AlignCenter, QIcon::Disabled);
        line.setLeft(icon.right() + 4);
        painter->setPen(secondary);
        // The count is drawn at the right, then the line is narrowed by its width plus the
        // spacing, so the folder title is elided before it reaches the count.
        if (layout.folderLine && !layout.useCount.isEmpty()) {
            painter->setFont(bold);
            const int width = QFontMetrics(bold).horizontalAdvance(layout.useCount) + 2;
            painter->drawText(line, Qt::AlignRight | Qt::AlignVCenter, layout.useCount);
            line.setRight(line.right() - width - kItemSpacing);
        }
        painter->setFont(small);
        const QString text = layout.folderLine ? layout.folderTitle : deletionText(layout.deletionDate);
        painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                          subheadline.elidedText(text, Qt::ElideRight, line.width()));
    }
    painter->restore();
}

// The index is not read, so every row has the same height, as the view's uniform item sizes need.
// For example, a 17 px headline and a 14 px subheadline give 17 + 3 + 14 + 4 + 6 = 44 px.
QSize SnippetListItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const int first = qMax(QFontMetrics(headlineFont(option.font)).height(), kIconSize);
    const int second = m_hasSecondLine ? kLineSpacing + QFontMetrics(subheadlineFont(option.font)).height() : 0;
    return {200, first + second + 2 * kPadding + 6};
}

QWidget *SnippetListItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                               const QModelIndex &index) const
{
    // The abbreviation is edited with the field LibraryServices builds. The title is edited with a
    // plain line edit.
    if (m_editedPart == Part::abbreviation) {
        auto *snippet = recordCast<Snippet>(index.data(SnippetsTableModel::SnippetRole).value<ManagedObject *>());
        // Returning null means no editor opens for this row.
        if (!snippet)
            return nullptr;
        // The field stores (or reports) as the focus leaves it, then the row shows the result.
        auto *self = const_cast<SnippetListItemDelegate *>(this);
        // The callback is made before the field exists, so it reads the field later through this
        // shared slot. The QPointer turns null if the field has been destroyed.
        auto field = std::make_shared<QPointer<QWidget>>();
        *field = LibraryServices::current().abbreviationField(snippet, parent, [self, field] {
            // Queued, so the editor is closed only after the field's own callback has returned.
            QMetaObject::invokeMethod(
                self,
                [self, field] {
                    if (QWidget *editor = field->data())
                        Q_EMIT self->closeEditor(editor, QAbstractItemDelegate::NoHint);
                },
                Qt::QueuedConnection);
        });
        return field->data();
    }
    auto *editor = new QLineEdit(parent);
    editor->setFrame(true);
    editor->setObjectName(QStringLiteral("snippetTitleField"));
    editor->setFont(headlineFont(option.font));
    editor->setAccessibleName(tr("Title"));
    return editor;
}

namespace {

// The title's field; the abbreviation field loads and stores by itself.
QLineEdit *titleField(QWidget *editor)
{
    // Recognised by the object name set in createEditor. Any other editor, such as the
    // abbreviation field, gets null, so setEditorData and setModelData leave it alone.
    return editor->objectName() == QLatin1String("snippetTitleField") ? qobject_cast<QLineEdit *>(editor) : nullptr;
}

} // namespace

void SnippetListItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (QLineEdit *title = titleField(editor))
        title->setText(index.data(Qt::EditRole).toString());
}

void SnippetListItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (QLineEdit *title = titleField(editor))
        model->setData(index, title->text(), Qt::EditRole);
}

void SnippetListItemDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                   const QModelIndex &index) const
{
    const Layout layout = layoutFor(option, index);
    if (titleField(editor)) {
        // The abbreviation steps aside while the title is edited.
        QRect area = layout.title;
        // The title editor reaches to the row's inner right edge and covers the abbreviation slot.
        area.setRight(option.rect.right() - kPadding - 4);
        editor->setGeometry(area.adjusted(0, -1, 0, 1));
    } else {
        QRect area = layout.abbreviation;
        // The abbreviation editor is at least 120 px wide. It grows to the left and keeps its
        // right edge.
        area.setLeft(qMin(area.left(), area.right() - 120));
        editor->setGeometry(area.adjusted(0, -1, 0, 1));
    }
}
