/*
 * Edits a choice-list macro's arguments through a form with a multiple-choice toggle, a type
 * picker, a separator field and a link to a second page, the OptionsListView, for the options and
 * their defaults. Each setter stores its value and refreshes the controls through showState.
 * Unless m_isUpdateingGUI is set, it also writes the matching argument ("name0"…, "default",
 * "multiple", "choiceType", "separator") with writeArgument. fillControls sets that flag while it
 * reads the macro back, so reading never writes. The options page is shown by hiding every other
 * widget of the layout, and on leaving it the page's model flows back through setOptions and
 * setDefaultOptionIndexes.
 */
#include "macroeditors/OptionsMacroEditorView.h"

#include "macroeditors/LabeledMacroEditorCommandsView.h"
#include "macroeditors/MacroEditorForm.h"
#include "macroeditors/OptionsListView.h"
#include "macros/MacroInterpreter.h"
#include "platform/Log.h"
#include "platform/LogPrivacy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Builds the argument key of an option number, for example 2 gives "name2".
QString optionKey(qsizetype number)
{
    return QStringLiteral("name") + QString::number(number);
}

} // namespace

OptionsMacroEditorView::OptionsMacroEditorView(QWidget *parent)
    : LabeledMacroKindEditor(MacroType::options, parent)
{
    setObjectName(QStringLiteral("OptionsMacroEditorView"));

    QVBoxLayout *choice = form()->addSection(QStringLiteral("choiceSection"));
    m_multipleChoiceToggle = new QCheckBox(tr("Multiple Choice"), this);
    choice->addWidget(m_multipleChoiceToggle);

    m_typeRow = new QWidget(this);
    auto *typeLayout = new QHBoxLayout(m_typeRow);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    typeLayout->addWidget(new QLabel(tr("Type"), m_typeRow));
    m_typePicker = new QComboBox(m_typeRow);
    m_typePicker->setAccessibleName(tr("Type"));
    // Each item carries the type as an int, which the currentIndexChanged lambda reads back and
    // showState looks up with findData.
    for (MultipleChoiceType type : MultipleChoiceTypes::allCases())
        m_typePicker->addItem(MultipleChoiceTypes::title(type), int(type));
    typeLayout->addWidget(m_typePicker, 1);
    choice->addWidget(m_typeRow);

    m_separatorRow = new QWidget(this);
    auto *separatorLayout = new QHBoxLayout(m_separatorRow);
    separatorLayout->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(5);
    texts->addWidget(new QLabel(tr("Separator"), m_separatorRow));
    texts->addWidget(MacroEditorForm::makeFooter(
        tr("A separator like a comma can be inserted between the selected options."), m_separatorRow));
    separatorLayout->addLayout(texts, 1);
    m_separatorField = new QLineEdit(m_separatorRow);
    m_separatorField->setAccessibleName(tr("Separator"));
    separatorLayout->addWidget(m_separatorField, 0, Qt::AlignTop);
    choice->addWidget(m_separatorRow);

    QVBoxLayout *list = form()->addSection(QStringLiteral("optionsSection"));
    m_editOptionsLink = new QPushButton(this);
    m_editOptionsLink->setFlat(true);
    // Not the sheet's default button: leaving the list must not press it again.
    m_editOptionsLink->setAutoDefault(false);
    m_editOptionsLink->setStyleSheet(QStringLiteral("text-align: left"));
    list->addWidget(m_editOptionsLink);

    m_commandBar = new LabeledMacroEditorCommandsView(this);
    addCommandBar(m_commandBar);

    m_optionsList = new OptionsListView(this);
    // Starts hidden: showsOptionsList reports the page as shown exactly when this widget is not
    // hidden.
    m_optionsList->hide();
    layout()->addWidget(m_optionsList);

    connect(m_multipleChoiceToggle, &QCheckBox::toggled, this, &OptionsMacroEditorView::setMultipleChoice);
    connect(m_typePicker, &QComboBox::currentIndexChanged, this,
            [this] { setMultipleChoiceType(MultipleChoiceType(m_typePicker->currentData().toInt())); });
    connect(m_separatorField, &QLineEdit::textEdited, this, &OptionsMacroEditorView::setSeparator);
    // Queued: the pressed button finishes its click before the page that holds it is hidden.
    connect(m_editOptionsLink, &QPushButton::clicked, this, &OptionsMacroEditorView::showOptionsList,
            Qt::QueuedConnection);
    connect(m_optionsList, &OptionsListView::backRequested, this, &OptionsMacroEditorView::leaveOptionsList,
            Qt::QueuedConnection);
    // Applies the initial width of 25 before any separator has been measured.
    m_separatorField->setMaximumWidth(m_seperatorTextFieldWidth);
    showState();
}

void OptionsMacroEditorView::setOptions(const QStringList &options)
{
    // An equal list changes nothing and writes nothing.
    if (options == m_options)
        return;
    m_options = options;
    showState();
    // While fillControls runs, only the state and the link title are updated.
    if (m_isUpdateingGUI)
        return;
    // Options are stored from "name0" on without a gap; stale higher ones go.
    for (qsizetype number = 0; number < options.size(); ++number)
        writeArgument(optionKey(number), options[number]);
    // Starting at the new count, removes "name<n>" one key at a time until removeMacroArgument
    // finds none; shrinking from 4 options to 2 removes name2 and name3 and stops at the missing
    // name4.
    QString stripped = macroString();
    for (qsizetype number = options.size();; ++number) {
        const std::optional<QString> removed
            = MacroInterpreter::shared().removeMacroArgument(optionKey(number), stripped);
        if (!removed)
            break;
        stripped = *removed;
    }
    setMacroString(stripped);
}

void OptionsMacroEditorView::setDefaultOptionIndexes(const OptionsListModel::Indexes &indexes)
{
    if (indexes == m_defaultOptionIndexes)
        return;
    m_defaultOptionIndexes = indexes;
    if (m_isUpdateingGUI)
        return;
    // Multiple choice writes all indexes joined by commas, such as {0, 2} as "0,2", and an empty
    // set as an empty string; single choice writes only the first index and writes nothing when
    // the set is empty.
    if (m_isMultipleChoice) {
        QStringList numbers;
        for (qint64 index : indexes)
            numbers.append(QString::number(index));
        writeArgument(QStringLiteral("default"), numbers.join(QLatin1Char(',')));
    } else if (!indexes.empty()) {
        writeArgument(QStringLiteral("default"), QString::number(*indexes.begin()));
    }
}

void OptionsMacroEditorView::setMultipleChoice(bool isMultipleChoice)
{
    if (isMultipleChoice == m_isMultipleChoice)
        return;
    m_isMultipleChoice = isMultipleChoice;
    showState();
    if (m_isUpdateingGUI)
        return;
    // The argument is written from the bool as it is, and the defaults are trimmed only after this
    // write.
    writeArgument(QStringLiteral("multiple"), isMultipleChoice);
    // A single choice keeps the lowest of the defaults.
    if (!isMultipleChoice && m_defaultOptionIndexes.size() > 1)
        setDefaultOptionIndexes({*m_defaultOptionIndexes.begin()});
}

void OptionsMacroEditorView::setMultipleChoiceType(MultipleChoiceType type)
{
    if (type == m_multipleChoiceType)
        return;
    m_multipleChoiceType = type;
    showState();
    if (m_isUpdateingGUI)
        return;
    writeArgument(QStringLiteral("choiceType"), QString::number(int(type)));
}

void OptionsMacroEditorView::setSeparator(const QString &separator)
{
    if (separator == m_separator)
        return;
    m_separator = separator;
    // Skips setText when the field already shows the value, as it does after the user's own edit;
    // setText does not emit textEdited, so there is no loop back here.
    if (m_separatorField->text() != separator)
        m_separatorField->setText(separator);
    if (m_isUpdateingGUI)
        return;
    // Fitting with 30 extra pixels happens only on user edits; while filling, fillControls fits
    // with 28 instead.
    fitSeparatorField(30);
    writeArgument(QStringLiteral("separator"), separator);
}

void OptionsMacroEditorView::fitSeparatorField(int extra)
{
    // Maximum width is the separator's text advance plus extra, and the minimum is that width
    // capped at 40. A separator 6 px wide with extra 28 gets 34 for both, while one 100 px wide
    // gets 128 maximum and 40 minimum.
    const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    m_seperatorTextFieldWidth = metrics.horizontalAdvance(m_separator) + extra;
    m_separatorField->setMaximumWidth(m_seperatorTextFieldWidth);
    m_separatorField->setMinimumWidth(std::min(m_seperatorTextFieldWidth, 40));
}

void OptionsMacroEditorView::fillControls(const QString &)
{
    // The flag keeps every setter below from writing back. Clearing options and defaults first
    // makes the values read here differ from the stored ones, so the setters take them.
    m_isUpdateingGUI = true;
    m_defaultOptionIndexes.clear();
    m_options.clear();

    // A missing "multiple" argument is read as the empty string.
    setMultipleChoice(MacroInterpreter::boolValue(argument(QStringLiteral("multiple")).value_or(QString())));
    if (m_isMultipleChoice) {
        // A number of no known style (a macro typed by hand) reads as the separator.
        const std::optional<qint64> stored
            = MacroInterpreter::integerValue(argument(QStringLiteral("choiceType")).value_or(QString()));
        // Type and separator are read only for multiple choice; otherwise both keep their earlier
        // values.
        setMultipleChoiceType(
            MultipleChoiceTypes::fromRawValue(stored.value_or(0)).value_or(MultipleChoiceType::separator));
        setSeparator(argument(QStringLiteral("separator")).value_or(QStringLiteral(", ")));
        fitSeparatorField(28);
    }

    QStringList options;
    // Options are read from "name0" upward and stop at the first missing number.
    for (qsizetype number = 0;; ++number) {
        const std::optional<QString> option = argument(optionKey(number));
        if (!option)
            break;
        options.append(*option);
    }
    setOptions(options);
    // Defaults are read only when a "default" argument exists and there is at least one option.
    if (const std::optional<QString> defaultValue = argument(QStringLiteral("default"));
        defaultValue && !options.isEmpty())
        readDefaults(*defaultValue);
    // The flag is cleared before showState so the final refresh reflects all the values read.
    m_isUpdateingGUI = false;
    showState();
}

void OptionsMacroEditorView::readDefaults(const QString &defaultValue)
{
    // In multiple choice, a non-integer piece is logged, and an integer outside 0 to option count
    // minus 1 is dropped silently. With 3 options, "0,5,x" gives {0} and logs "x". In single
    // choice, any non-negative integer is kept without an upper check.
    OptionsListModel::Indexes defaults;
    if (m_isMultipleChoice) {
        for (const QString &piece : defaultValue.split(QLatin1Char(','))) {
            const std::optional<qint64> number = MacroInterpreter::integerValue(piece);
            if (!number)
                Log::error("FINJOn",
                           Log::privateText(piece) + QStringLiteral(" defaultValue: ")
                               + Log::privateText(defaultValue));
            else if (*number >= 0 && *number < m_options.size())
                defaults.insert(*number);
        }
    } else if (const std::optional<qint64> number = MacroInterpreter::integerValue(defaultValue)) {
        // A negative number can name no option: no default then.
        if (*number >= 0)
            defaults.insert(*number);
    } else {
        Log::error("48igH3",
                   Log::privateText(defaultValue) + QStringLiteral(" defaultValue: ") + Log::privateText(defaultValue));
    }
    // While fillControls runs, this only stores the set.
    setDefaultOptionIndexes(defaults);
}

void OptionsMacroEditorView::showOptionsList()
{
    // The page gets copies, so edits there reach this editor only through leaveOptionsList.
    m_optionsList->load(m_options, m_defaultOptionIndexes, m_isMultipleChoice);
    // The list takes the editor's place, its command bar included.
    for (int index = 0; index < layout()->count(); ++index) {
        if (QWidget *widget = layout()->itemAt(index)->widget())
            widget->setVisible(widget == m_optionsList);
    }
}

void OptionsMacroEditorView::leaveOptionsList()
{
    // Returns early when the page is already hidden, so a repeated back request does nothing.
    if (!showsOptionsList())
        return;
    for (int index = 0; index < layout()->count(); ++index) {
        if (QWidget *widget = layout()->itemAt(index)->widget())
            widget->setVisible(widget != m_optionsList);
    }
    // The flag is clear here, so any changed options and defaults are written as arguments.
    setOptions(m_optionsList->model()->options());
    setDefaultOptionIndexes(m_optionsList->model()->defaultOptionIndexes());
}

bool OptionsMacroEditorView::showsOptionsList() const
{
    return !m_optionsList->isHidden();
}

void OptionsMacroEditorView::showState()
{
    {
        // Blocked signals keep these programmatic changes from calling setMultipleChoice and
        // setMultipleChoiceType again.
        const QSignalBlocker quiet(m_multipleChoiceToggle);
        m_multipleChoiceToggle->setChecked(m_isMultipleChoice);
    }
    {
        const QSignalBlocker quiet(m_typePicker);
        m_typePicker->setCurrentIndex(m_typePicker->findData(int(m_multipleChoiceType)));
    }
    if (m_separatorField->text() != m_separator)
        m_separatorField->setText(m_separator);
    // The separator row shows only for multiple choice of the separator type, and the type row for
    // any multiple choice.
    const bool separatorShown = m_isMultipleChoice && m_multipleChoiceType == MultipleChoiceType::separator;
    m_typeRow->setVisible(m_isMultipleChoice);
    m_separatorRow->setVisible(separatorShown);
    const qsizetype count = m_options.size();
    // Whole sentences, so that a translation can say each its own way.
    const QString title = count == 1 ? tr("Edit 1 Option") : tr("Edit %1 Options").arg(count);
    // The title ends with a single right-pointing angle quotation mark.
    m_editOptionsLink->setText(title + QStringLiteral("  \u203a"));
}
