#pragma once

#include <QWidget>

class QButtonGroup;
class QDoubleSpinBox;
class QToolButton;
class TextEditorViewModel;

// The row of formatting controls above the editor of a formatted snippet:
// font family, typeface, size, colour, bold, italic, underline,
// strikethrough, alignment, link and list. It shows the formatting model's
// state and calls its operations; links and lists are set in small dialogs.
class SnippetTextStyleFormatEditorBar : public QWidget
{
    Q_OBJECT

public:
    explicit SnippetTextStyleFormatEditorBar(TextEditorViewModel &viewModel, QWidget *parent = nullptr);

    QToolButton *familyButton() const { return m_family; }
    QToolButton *styleButton() const { return m_style; }
    QDoubleSpinBox *sizeField() const { return m_size; }
    QToolButton *boldButton() const { return m_bold; }
    QToolButton *italicButton() const { return m_italic; }
    QToolButton *underlineButton() const { return m_underline; }
    QToolButton *strikethroughButton() const { return m_strikethrough; }
    QToolButton *linkButton() const { return m_link; }
    QToolButton *listButton() const { return m_list; }

    // The dialogs behind the link and list buttons.
    void editLink();
    void editList();
    // The link dialog on the editor's selection, for any caller (the main menu too).
    static void editLink(TextEditorViewModel &viewModel, QWidget *parent);

private:
    void refresh();
    void rebuildStyleMenu();

    TextEditorViewModel &m_viewModel;
    QToolButton *m_family = nullptr;
    QToolButton *m_style = nullptr;
    QDoubleSpinBox *m_size = nullptr;
    QToolButton *m_color = nullptr;
    QToolButton *m_bold = nullptr;
    QToolButton *m_italic = nullptr;
    QToolButton *m_underline = nullptr;
    QToolButton *m_strikethrough = nullptr;
    QButtonGroup *m_alignment = nullptr;
    QToolButton *m_link = nullptr;
    QToolButton *m_list = nullptr;
};
