/*
 * Builds the rows of an options macro. Each view adds one row per option record, in the macro's
 * order, to a FlowLayout with 8 px between rows and 5 px between lines. Radio rows compare the
 * macro's userOption with their option's title; checkbox rows mirror the option's isChecked. Both
 * override nextCheckState, so a click or Space writes into the records, and the checked state then
 * follows from the records and their change signals. Rows hold the records through shared_ptr,
 * which keeps them alive as long as any row does.
 */
#include "fillin/OptionViews.h"

#include "fillin/FlowLayout.h"

namespace {

constexpr int kOptionSpacing = 8;
constexpr int kLineSpacing = 5;

// The row's text is the shortened title; the whole title shows on hover.
template <typename Row> void showTitle(Row &row, const FillInMacroOption &option)
{
    row.setText(option.shortenedTitle());
    // The tooltip is empty when no shortening happened, so hovering adds nothing.
    row.setToolTip(option.shortenedTitle() == option.title() ? QString() : option.title());
}

} // namespace

SingleOptionMenuComponentView::SingleOptionMenuComponentView(std::shared_ptr<FillInMacroOption> option,
                                                             std::shared_ptr<FillInMacro> macro, QWidget *parent)
    : QRadioButton(parent)
    , m_option(std::move(option))
    , m_macro(std::move(macro))
{
    // Without this, Qt would uncheck sibling radio buttons on its own; here only showChoice sets
    // the checked state.
    setAutoExclusive(false);
    setFocusPolicy(Qt::StrongFocus);
    showTitle(*this, *m_option);
    showChoice();
    connect(m_macro.get(), &FillInMacro::userOptionChanged, this, &SingleOptionMenuComponentView::showChoice);
    connect(m_option.get(), &FillInMacroOption::shortenedTitleChanged, this, [this] { showTitle(*this, *m_option); });
    // A new title can change whether the row matches userOption, so the match is checked again; a
    // new shortened title only changes the label.
    connect(m_option.get(), &FillInMacroOption::titleChanged, this, &SingleOptionMenuComponentView::showChoice);
}

void SingleOptionMenuComponentView::nextCheckState()
{
    // The macro decides what is chosen; two options with one title are chosen together.
    m_macro->setUserOption(m_option->title());
    m_macro->setShortenedOption(m_option->shortenedTitle());
    // Refreshes this row at once, without relying on userOptionChanged. Clicking a row that is
    // already chosen sets the same option again, so the row stays checked.
    showChoice();
}

void SingleOptionMenuComponentView::showChoice()
{
    setChecked(m_macro->userOption() == m_option->title());
}

MultiOptionsComponentView::MultiOptionsComponentView(std::shared_ptr<FillInMacroOption> option,
                                                     std::shared_ptr<FillInMacro> macro, QWidget *parent)
    : QCheckBox(parent)
    , m_option(std::move(option))
    , m_macro(std::move(macro))
{
    setFocusPolicy(Qt::StrongFocus);
    showTitle(*this, *m_option);
    setChecked(m_option->isChecked());
    // The signal's bool goes straight into setChecked.
    connect(m_option.get(), &FillInMacroOption::isCheckedChanged, this, &QCheckBox::setChecked);
    connect(m_option.get(), &FillInMacroOption::shortenedTitleChanged, this, [this] { showTitle(*this, *m_option); });
}

void MultiOptionsComponentView::nextCheckState()
{
    // Only the record is toggled; the box changes through the isCheckedChanged connection made in
    // the constructor.
    m_option->setIsChecked(!m_option->isChecked());
}

SingleOptionView::SingleOptionView(std::shared_ptr<FillInMacro> macro, QWidget *parent)
    : QWidget(parent)
{
    auto *flow = new FlowLayout(kOptionSpacing, kLineSpacing, this);
    // Rows are direct children of this view, which is what rows() looks for.
    for (const auto &option : macro->optionComontents())
        flow->addWidget(new SingleOptionMenuComponentView(option, macro, this));
}

QList<SingleOptionMenuComponentView *> SingleOptionView::rows() const
{
    return findChildren<SingleOptionMenuComponentView *>(Qt::FindDirectChildrenOnly);
}

MultiOptionsView::MultiOptionsView(std::shared_ptr<FillInMacro> macro,
                                   std::function<void()> updateFinishedPreviewSnippedText, QWidget *parent)
    : QWidget(parent)
{
    auto *flow = new FlowLayout(kOptionSpacing, kLineSpacing, this);
    for (const auto &option : macro->optionComontents()) {
        flow->addWidget(new MultiOptionsComponentView(option, macro, this));
        // One connection per option; an empty function is checked at call time, so the caller may
        // pass none.
        connect(option.get(), &FillInMacroOption::isCheckedChanged, this, [updateFinishedPreviewSnippedText] {
            if (updateFinishedPreviewSnippedText)
                updateFinishedPreviewSnippedText();
        });
    }
}

QList<MultiOptionsComponentView *> MultiOptionsView::rows() const
{
    return findChildren<MultiOptionsComponentView *>(Qt::FindDirectChildrenOnly);
}
