#pragma once

#include "macros/MacroType.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class MacroTextAttachment;
class QLabel;
class QVBoxLayout;

// The kind's symbol and title in one row, as a headline.
class MacroEditorTitleView : public QWidget
{
    Q_OBJECT

public:
    explicit MacroEditorTitleView(MacroType type, QWidget *parent = nullptr);
    QString title() const;

private:
    QLabel *m_title = nullptr;
};

// The view that edits one macro: in the sheet over the main window while a
// chip is opened, and as the detail column of the Labeled Macros category.
// It follows the macro string being edited (SheetsModel2): without one it
// shows a placeholder; otherwise the title and description of the macro's
// kind and the kind's editor (MacroEditorRegistry). The editor stays while
// the kind stays, and loads the new string itself.
class MacroEditorBaseView : public QWidget
{
    Q_OBJECT

public:
    explicit MacroEditorBaseView(QWidget *parent = nullptr);
    ~MacroEditorBaseView() override;

    // The kind shown, none while the placeholder is shown.
    std::optional<MacroType> shownType() const { return m_shownType; }
    // The kind's editor, or null.
    QWidget *editor() const { return m_editor; }

    // The kind of a macro string, as the frame reads it.
    static std::optional<MacroType> kindOf(const QString &macroString);

private:
    void rebuild();
    void keepOpenedChip();

    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    QPointer<QWidget> m_editor;
    std::optional<MacroType> m_shownType;
    bool m_showsPlaceholder = false;
    // The opened chip, kept alive while the sheet is open so that it can be
    // found by identity when it is saved: no other chip can take its place.
    std::shared_ptr<MacroTextAttachment> m_openedChip;
};
