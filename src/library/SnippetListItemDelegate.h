#pragma once

#include <QStyledItemDelegate>

class Snippet;

// Draws one row of the snippet list: the type's icon, the title, the
// abbreviation and the use count on the first line; on the second the folder
// (with the use count at its end) or, in the trash, how long ago the snippet
// was deleted. The title and the abbreviation are edited in place.
class SnippetListItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum class Part { title, abbreviation };

    explicit SnippetListItemDelegate(QObject *parent = nullptr);

    // False in a folder's own list: no row shows a folder line.
    void setShowCategory(bool show) { m_showCategory = show; }
    // Whether rows of this list have room for a second line.
    void setHasSecondLine(bool hasSecondLine) { m_hasSecondLine = hasSecondLine; }
    // What the next editor edits.
    void setEditedPart(Part part) { m_editedPart = part; }
    Part editedPart() const { return m_editedPart; }

    // Where the title and the abbreviation (or its add button) are drawn in a row.
    QRect titleRect(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    QRect abbreviationRect(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    // The second line's text of a trashed snippet: "deleted … ago" in words.
    static QString deletionText(const QDateTime &deletionDate);

private:
    struct Layout;
    Layout layoutFor(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    bool m_showCategory = true;
    bool m_hasSecondLine = true;
    Part m_editedPart = Part::title;
};
