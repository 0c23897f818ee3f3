#pragma once

#include "fillin/FillInMacro.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QWidget>

#include <functional>
#include <memory>

// The choices of one options macro in the fill-in window: radio rows for a
// single-choice macro, checkbox rows for a multiple-choice one, placed by a
// flow layout flush with the trailing edge. The rows keep no state of their
// own: they show the records' values and write the user's choice into them.
// Each row takes the keyboard focus by itself; Space chooses like a click.

// One row of a single-choice macro: chosen while the macro's userOption is
// the option's title.
class SingleOptionMenuComponentView : public QRadioButton
{
    Q_OBJECT

public:
    SingleOptionMenuComponentView(std::shared_ptr<FillInMacroOption> option, std::shared_ptr<FillInMacro> macro,
                                  QWidget *parent = nullptr);
    FillInMacroOption &optionComontent() const { return *m_option; }

protected:
    void nextCheckState() override;

private:
    void showChoice();

    std::shared_ptr<FillInMacroOption> m_option;
    std::shared_ptr<FillInMacro> m_macro;
};

// One row of a multiple-choice macro: ticked while the option's isChecked is.
class MultiOptionsComponentView : public QCheckBox
{
    Q_OBJECT

public:
    MultiOptionsComponentView(std::shared_ptr<FillInMacroOption> option, std::shared_ptr<FillInMacro> macro,
                              QWidget *parent = nullptr);
    FillInMacroOption &optionComontent() const { return *m_option; }

protected:
    void nextCheckState() override;

private:
    std::shared_ptr<FillInMacroOption> m_option;
    std::shared_ptr<FillInMacro> m_macro;
};

// The rows of a single-choice macro. The host refreshes its preview on the
// macro's userOptionChanged.
class SingleOptionView : public QWidget
{
    Q_OBJECT

public:
    explicit SingleOptionView(std::shared_ptr<FillInMacro> macro, QWidget *parent = nullptr);
    QList<SingleOptionMenuComponentView *> rows() const;
};

// The rows of a multiple-choice macro; calls `updateFinishedPreviewSnippedText`
// after each change of a row.
class MultiOptionsView : public QWidget
{
    Q_OBJECT

public:
    MultiOptionsView(std::shared_ptr<FillInMacro> macro, std::function<void()> updateFinishedPreviewSnippedText,
                     QWidget *parent = nullptr);
    QList<MultiOptionsComponentView *> rows() const;
};
