#pragma once

#include "macroeditors/OptionsListModel.h"

#include <QWidget>

#include <optional>

class GrowingTextField;
class OptionMarkScales;
class QLabel;
class QListView;
class QMenu;
class QToolButton;

// The second page of the options macro editor: the options of one choice-list
// macro, to rename, add, remove and reorder, with the default marks (check
// boxes in multiple choice, radio buttons in single choice). It edits copies
// that the editor takes back when the user leaves the page.
class OptionsListView : public QWidget
{
    Q_OBJECT

public:
    explicit OptionsListView(QWidget *parent = nullptr);

    // The page appears: copies of the editor's options and defaults.
    void load(const QStringList &options, const OptionsListModel::Indexes &defaultOptionIndexes, bool isMultipleChoice);
    OptionsListModel *model() const { return m_model; }
    // The scale each row's default mark is drawn at.
    const OptionMarkScales *markScales() const { return m_markScales; }

    std::optional<int> selectedOptionIndex() const;
    void setSelectedOptionIndex(std::optional<int> row);

    // The row actions, on the given row (the selected one from the footer).
    void moveUp(std::optional<int> row);
    void moveDown(std::optional<int> row);
    void remove(std::optional<int> row);
    void add();
    void makeDefault(std::optional<int> row);

    QListView *listView() const { return m_list; }
    // The selected option's text, growing with it to at most 10 lines.
    GrowingTextField *selectedOptionField() const { return m_selectedOptionField; }
    QToolButton *makeDefaultButton() const { return m_makeDefaultButton; }
    QToolButton *moveUpButton() const { return m_moveUpButton; }
    QToolButton *moveDownButton() const { return m_moveDownButton; }
    QToolButton *removeButton() const { return m_removeButton; }
    QToolButton *addButton() const { return m_addButton; }
    // The context menu of one row, its actions acting on that row.
    QMenu *contextMenuForRow(int row, QWidget *parent);

Q_SIGNALS:
    // The user goes back to the editor.
    void backRequested();

private:
    void swap(int row, int other);
    void updateControls();
    bool canMoveUp(std::optional<int> row) const;
    bool canMoveDown(std::optional<int> row) const;
    bool canRemove(std::optional<int> row) const;

    OptionsListModel *m_model = nullptr;
    OptionMarkScales *m_markScales = nullptr;
    QListView *m_list = nullptr;
    GrowingTextField *m_selectedOptionField = nullptr;
    QToolButton *m_makeDefaultButton = nullptr;
    QToolButton *m_moveUpButton = nullptr;
    QToolButton *m_moveDownButton = nullptr;
    QToolButton *m_removeButton = nullptr;
    QToolButton *m_addButton = nullptr;
};
