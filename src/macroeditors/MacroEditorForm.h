#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QVBoxLayout;

// The grouped form the macro editors lay their controls out in: framed
// sections one under the other, each with an optional footer text.
class MacroEditorForm : public QWidget
{
    Q_OBJECT

public:
    explicit MacroEditorForm(QWidget *parent = nullptr);

    // A new section at the end of the form; its layout takes the rows.
    QVBoxLayout *addSection(const QString &objectName = QString());
    // The section whose layout is `rows`, for hiding it as a whole.
    static QFrame *sectionOf(QVBoxLayout *rows);

    // An explanatory text under a control: secondary colour, small font, wrapped.
    static QLabel *makeFooter(const QString &text, QWidget *parent = nullptr);
    // A thin horizontal line between the form and its command bar.
    static QFrame *makeDivider(QWidget *parent = nullptr);

private:
    QVBoxLayout *m_sections = nullptr;
};
