/*
 * Holds the option texts in m_options and the default marks as a set of row numbers, and keeps the
 * marks on their options when rows are swapped, moved or removed. Every change of the marks goes
 * through setDefaults. setDefaults ignores a set that equals the current one; otherwise
 * marksChanged refreshes every row's check state and emits defaultOptionIndexesChanged. Drag and
 * drop carries only the dragged row numbers, and the drop calls moveOptions, so the model moves
 * the rows itself rather than the view inserting and removing them.
 */
#include "macroeditors/OptionsListModel.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

#include <algorithm>

namespace {

const QString kRowsMimeType = QStringLiteral("application/x-zorvan-scrivel-option-rows");

} // namespace

OptionsListModel::OptionsListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void OptionsListModel::setContent(const QStringList &options, const Indexes &defaultOptionIndexes,
                                  bool isMultipleChoice)
{
    beginResetModel();
    m_options = options;
    m_defaultOptionIndexes = defaultOptionIndexes;
    m_isMultipleChoice = isMultipleChoice;
    // defaultOptionIndexesChanged is emitted after every reset, even when the marks read as
    // before.
    endResetModel();
    Q_EMIT defaultOptionIndexesChanged();
}

void OptionsListModel::swapRows(int first, int second)
{
    // Out-of-range or equal rows leave everything untouched.
    if (first < 0 || second < 0 || first >= m_options.size() || second >= m_options.size() || first == second)
        return;
    m_options.swapItemsAt(first, second);
    Indexes defaults;
    for (qint64 index : m_defaultOptionIndexes)
        defaults.insert(index == first ? second : index == second ? first : index);
    // Covers the whole span between the two rows, including the rows in between, which did not
    // change.
    Q_EMIT dataChanged(this->index(std::min(first, second)), this->index(std::max(first, second)));
    setDefaults(defaults);
}

QList<int> OptionsListModel::moveOptions(const QList<int> &sourceRows, int destination)
{
    // Sources are sorted, freed of duplicates and cleared of out-of-range rows. In a five-option
    // list, [3, 1, 1, 9] becomes [1, 3]; the destination is clamped to 0 through the option count.
    QList<int> sources = sourceRows;
    std::sort(sources.begin(), sources.end());
    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    sources.removeIf([this](int row) { return row < 0 || row >= m_options.size(); });
    destination = std::clamp(destination, 0, int(m_options.size()));

    // The old row of the option at each new row, as a list move places them.
    QList<int> remaining;
    for (int row = 0; row < m_options.size(); ++row) {
        if (!sources.contains(row))
            remaining.append(row);
    }
    // Moved rows above the destination no longer count once they are taken out. For example, with
    // five options, sources [1, 3] and destination 4, remaining is [0, 2, 4] and before is 2. The
    // sources then go in at positions 2 and 3, giving oldRowAt [0, 2, 1, 3, 4] and newRowOf [0, 2,
    // 1, 3, 4].
    const auto before = std::count_if(sources.cbegin(), sources.cend(), [&](int row) { return row < destination; });
    QList<int> oldRowAt = remaining;
    for (qsizetype i = 0; i < sources.size(); ++i)
        oldRowAt.insert(destination - before + i, sources[i]);

    QList<int> newRowOf(m_options.size());
    QStringList moved;
    for (int newRow = 0; newRow < oldRowAt.size(); ++newRow) {
        newRowOf[oldRowAt[newRow]] = newRow;
        moved.append(m_options[oldRowAt[newRow]]);
    }
    Indexes defaults;
    for (qint64 index : m_defaultOptionIndexes)
        defaults.insert(index < newRowOf.size() ? newRowOf[int(index)] : index);

    // Persistent indexes, the list's selection among them, follow their options.
    Q_EMIT layoutAboutToBeChanged();
    const QModelIndexList kept = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex &old : kept)
        after.append(index(newRowOf[old.row()]));
    m_options = moved;
    // Each persistent index is repointed to its option's new row between the two layout signals,
    // as the model protocol requires.
    changePersistentIndexList(kept, after);
    Q_EMIT layoutChanged();
    setDefaults(defaults);
    // When no valid sources remain, newRowOf is the identity and only the layout signals fire.
    return newRowOf;
}

void OptionsListModel::removeOption(int row)
{
    if (row < 0 || row >= m_options.size())
        return;
    beginRemoveRows({}, row, row);
    m_options.removeAt(row);
    endRemoveRows();
    // The removed option's mark goes with it; the options after it keep theirs.
    Indexes defaults;
    for (qint64 index : m_defaultOptionIndexes) {
        // Removing row 2 with defaults {0, 2, 5} gives {0, 4}.
        if (index != row)
            defaults.insert(index > row ? index - 1 : index);
    }
    setDefaults(defaults);
}

void OptionsListModel::addOption()
{
    // Leaves the marks alone; OptionMarkScales learns of the new row from rowsInserted.
    beginInsertRows({}, int(m_options.size()), int(m_options.size()));
    m_options.append(QStringLiteral("New option"));
    endInsertRows();
}

void OptionsListModel::makeDefault(int row)
{
    if (row < 0 || row >= m_options.size())
        return;
    // In single choice the set starts empty, so the row becomes the only default; making the
    // current default default again changes nothing, which setDefaults then ignores. In multiple
    // choice the row's mark is toggled.
    Indexes defaults = m_isMultipleChoice ? m_defaultOptionIndexes : Indexes{};
    if (m_isMultipleChoice && defaults.count(row))
        defaults.erase(row);
    else
        defaults.insert(row);
    setDefaults(defaults);
}

void OptionsListModel::setDefaults(Indexes defaults)
{
    if (defaults == m_defaultOptionIndexes)
        return;
    m_defaultOptionIndexes = std::move(defaults);
    marksChanged();
}

void OptionsListModel::marksChanged()
{
    // Covers every row, since any mark may have moved; an empty list skips dataChanged but still
    // emits the marks signal.
    if (!m_options.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_options.size()) - 1), {Qt::CheckStateRole});
    Q_EMIT defaultOptionIndexesChanged();
}

int OptionsListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_options.size());
}

QVariant OptionsListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_options.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_options[index.row()];
    case Qt::CheckStateRole:
        return m_defaultOptionIndexes.count(index.row()) ? Qt::Checked : Qt::Unchecked;
    case Qt::AccessibleDescriptionRole:
        return m_defaultOptionIndexes.count(index.row()) ? tr("Default option") : QString();
    default:
        return {};
    }
}

bool OptionsListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_options.size())
        return false;
    const int row = index.row();
    if (role == Qt::EditRole) {
        // Unchanged text returns true without a signal, so writing back the same text from the
        // footer field does not start a loop of updates.
        if (m_options[row] == value.toString())
            return true;
        m_options[row] = value.toString();
        Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        return true;
    }
    if (role == Qt::CheckStateRole) {
        // Only exactly Qt::Checked counts as checked; PartiallyChecked is treated as unchecked.
        const bool checked = value.toInt() == Qt::Checked;
        Indexes defaults = m_defaultOptionIndexes;
        if (m_isMultipleChoice) {
            if (checked)
                defaults.insert(row);
            else
                defaults.erase(row);
        } else if (checked) {
            // A radio button: setting one clears the others; unsetting changes nothing.
            defaults = {row};
        }
        setDefaults(defaults);
        return true;
    }
    return false;
}

Qt::ItemFlags OptionsListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsUserCheckable
        | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

// Rows are moved by the model itself on the drop; the drag reports a copy so
// that the view doesn't remove the dragged rows afterwards.
Qt::DropActions OptionsListModel::supportedDropActions() const
{
    return Qt::CopyAction;
}

Qt::DropActions OptionsListModel::supportedDragActions() const
{
    return Qt::CopyAction;
}

QStringList OptionsListModel::mimeTypes() const
{
    return {kRowsMimeType};
}

QMimeData *OptionsListModel::mimeData(const QModelIndexList &indexes) const
{
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    QList<int> rows;
    // Rows are written in the order of the indexes given; moveOptions sorts them anyway.
    for (const QModelIndex &index : indexes)
        rows.append(index.row());
    stream << rows;
    auto *mime = new QMimeData;
    mime->setData(kRowsMimeType, encoded);
    return mime;
}

bool OptionsListModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                    const QModelIndex &parent)
{
    // Accepts only the copy action and only data in this model's own row format.
    if (action != Qt::CopyAction || !data->hasFormat(kRowsMimeType))
        return false;
    QList<int> rows;
    QDataStream stream(data->data(kRowsMimeType));
    stream >> rows;
    // A row of -1 means the drop was not between rows: the parent's row is used if valid,
    // otherwise the end. For example, in a three-option list, a drop on empty space moves the
    // options to row 3.
    const int destination = row >= 0 ? row : parent.isValid() ? parent.row() : int(m_options.size());
    moveOptions(rows, destination);
    return true;
}
