#pragma once

#include <QAbstractListModel>
#include <QStringList>

#include <set>

// The options of a choice-list macro as the options list edits them: their
// texts in order and the option numbers marked as default. The marks follow
// their options through every move and removal.
class OptionsListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using Indexes = std::set<qint64>;

    explicit OptionsListModel(QObject *parent = nullptr);

    void setContent(const QStringList &options, const Indexes &defaultOptionIndexes, bool isMultipleChoice);
    QStringList options() const { return m_options; }
    Indexes defaultOptionIndexes() const { return m_defaultOptionIndexes; }
    bool isMultipleChoice() const { return m_isMultipleChoice; }

    // Exchanges two options with their marks.
    void swapRows(int first, int second);
    // Moves the options at `sourceRows` before the option that is now at
    // `destination` (the count moves them to the end), keeping their order.
    // Answers the new row of each old row.
    QList<int> moveOptions(const QList<int> &sourceRows, int destination);
    // Removes one option; the marks of the options after it move up with them.
    void removeOption(int row);
    // Appends "New option".
    void addOption();
    // Single choice: the option becomes the only default. Multiple choice:
    // its mark is turned over.
    void makeDefault(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

Q_SIGNALS:
    void defaultOptionIndexesChanged();

private:
    void setDefaults(Indexes defaults);
    void marksChanged();

    QStringList m_options;
    Indexes m_defaultOptionIndexes;
    bool m_isMultipleChoice = false;
};
