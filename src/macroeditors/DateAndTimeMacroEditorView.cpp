/*
 * Edits a date macro's arguments. Each control's signal reaches a setter that ignores an unchanged
 * value, stores it in a member and writes its argument into the working copy; most setters also
 * resynchronise every control through showFormats(), whose updates are made with signals blocked.
 * The custom format editors report back through customFormatChanged into the same setters, and
 * every change of the macro string recomputes the example. fillControls() resets the members to
 * defaults, then, with m_loading set, replays each argument the macro holds through those setters,
 * so only values differing from the defaults are written.
 */
#include "macroeditors/DateAndTimeMacroEditorView.h"

#include "macroeditors/CustomDateFormatEditor.h"
#include "macroeditors/Int64SpinBox.h"
#include "macroeditors/LabeledMacroEditorCommandsView.h"
#include "macroeditors/MacroEditorForm.h"
#include "macroeditors/PopoverTip.h"
#include "macros/DateTokenCatalogue.h"
#include "macros/MacroInterpreter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

FillInTip::Content customDateTokenTip()
{
    return {QStringLiteral("CustomDateTokenTip"),
            QCoreApplication::translate("CustomDateTokenTip", "Add date components"),
            QCoreApplication::translate("CustomDateTokenTip",
                                        "Add date components such as day or month, and "
                                        "customize their display format to suit your needs.")};
}

// Each item carries its format as int data, which showIn() looks up to select it.
QComboBox *formatPicker(const QString &name, QWidget *parent)
{
    auto *picker = new QComboBox(parent);
    picker->setAccessibleName(name);
    for (DateAndTimeMacroDateFormat format : DateAndTimeMacroDateFormats::allCases())
        picker->addItem(DateAndTimeMacroDateFormats::title(format), int(format));
    return picker;
}

void showIn(QComboBox *picker, int value)
{
    // Blocked, so showing a value never fires currentIndexChanged back into a setter. A value with
    // no item makes findData() return -1, which leaves the picker without a selection.
    const QSignalBlocker quiet(picker);
    picker->setCurrentIndex(picker->findData(value));
}

} // namespace

DateAndTimeMacroEditorView::DateAndTimeMacroEditorView(QWidget *parent)
    : LabeledMacroKindEditor(MacroType::date, parent)
{
    setObjectName(QStringLiteral("DateAndTimeMacroEditorView"));

    // Formats and arithmetic, with the live example as the section's footer.
    QVBoxLayout *formats = form()->addSection(QStringLiteral("formatsSection"));
    m_rows = new QFormLayout;
    m_rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    formats->addLayout(m_rows);

    m_dateFormatPicker = formatPicker(tr("Date Format"), this);
    m_rows->addRow(tr("Date Format"), m_dateFormatPicker);
    m_customDateEditor = new CustomDateFormatEditor(CustomFormatType::date, this);
    m_rows->addRow(tr("Custom Format"), m_customDateEditor);

    m_timeFormatPicker = formatPicker(tr("Time Format"), this);
    m_rows->addRow(tr("Time Format"), m_timeFormatPicker);
    m_customTimeEditor = new CustomDateFormatEditor(CustomFormatType::time, this);
    m_rows->addRow(tr("Custom Format"), m_customTimeEditor);
    // One tip for both custom editors; showFormats() moves its anchor.
    m_customFormatTip = new PopoverTip(customDateTokenTip(), this);

    m_mathTypeTitle = new QLabel(this);
    m_mathTypePicker = new QComboBox(this);
    for (DateAndTimeMacroMathType type : DateAndTimeMacroMathTypes::allCases())
        m_mathTypePicker->addItem(DateAndTimeMacroMathTypes::title(type), int(type));
    m_rows->addRow(m_mathTypeTitle, m_mathTypePicker);

    m_mathValueField = new Int64SpinBox(this);
    m_mathValueField->setAccessibleName(tr("Value"));
    m_mathValueField->setStepRange(-1000, 1000);
    m_rows->addRow(tr("Value"), m_mathValueField);

    m_exampleTitle = MacroEditorForm::makeFooter(QString(), this);
    QFont bold = m_exampleTitle->font();
    bold.setBold(true);
    m_exampleTitle->setFont(bold);
    m_exampleTitle->setText(tr("Example for %1:").arg(DateTokenCatalogue::exampleDateString()));
    m_example = MacroEditorForm::makeFooter(QString(), this);
    m_example->setObjectName(QStringLiteral("example"));
    m_example->setTextInteractionFlags(Qt::TextSelectableByMouse);
    formats->addWidget(m_exampleTitle);
    formats->addWidget(m_example);

    QVBoxLayout *picker = form()->addSection(QStringLiteral("pickerSection"));
    m_showPickerToggle = new QCheckBox(tr("Show Date Picker"), this);
    m_showPickerNote = MacroEditorForm::makeFooter(QString(), this);
    picker->addWidget(m_showPickerToggle);
    picker->addWidget(m_showPickerNote);

    m_commandBar = new LabeledMacroEditorCommandsView(this);
    addCommandBar(m_commandBar);

    connect(m_dateFormatPicker, &QComboBox::currentIndexChanged, this,
            [this] { setSelectedDateFormat(DateAndTimeMacroDateFormat(m_dateFormatPicker->currentData().toInt())); });
    connect(m_timeFormatPicker, &QComboBox::currentIndexChanged, this,
            [this] { setSelectedTimeFormat(DateAndTimeMacroDateFormat(m_timeFormatPicker->currentData().toInt())); });
    connect(m_customDateEditor, &CustomDateFormatEditor::customFormatChanged, this,
            &DateAndTimeMacroEditorView::setCustomDateFormat);
    connect(m_customTimeEditor, &CustomDateFormatEditor::customFormatChanged, this,
            &DateAndTimeMacroEditorView::setCustomTimeFormat);
    connect(m_mathTypePicker, &QComboBox::currentIndexChanged, this,
            [this] { setSelectedMathType(DateAndTimeMacroMathType(m_mathTypePicker->currentData().toInt())); });
    connect(m_mathValueField, &Int64SpinBox::valueChanged, this, &DateAndTimeMacroEditorView::setMathValue);
    connect(m_showPickerToggle, &QCheckBox::toggled, this, &DateAndTimeMacroEditorView::setShowPicker);
    // The example follows every change of the macro string.
    connect(this, &MacroKindEditor::macroStringChanged, this, &DateAndTimeMacroEditorView::refreshExample);

    // Brings the controls to the member defaults before any macro is loaded.
    showFormats();
    refreshExample();
}

void DateAndTimeMacroEditorView::setSelectedDateFormat(DateAndTimeMacroDateFormat format)
{
    // A value equal to the member writes nothing, which also ends a load's replay of a default
    // value.
    if (format == m_selectedDateFormat)
        return;
    m_selectedDateFormat = format;
    showFormats();
    writeArgument(QStringLiteral("dateLength"), DateAndTimeMacroDateFormats::rawValue(format));
}

void DateAndTimeMacroEditorView::setSelectedTimeFormat(DateAndTimeMacroDateFormat format)
{
    if (format == m_selectedTimeFormat)
        return;
    m_selectedTimeFormat = format;
    showFormats();
    writeArgument(QStringLiteral("timeLength"), DateAndTimeMacroDateFormats::rawValue(format));
}

void DateAndTimeMacroEditorView::setCustomDateFormat(const QString &format)
{
    if (format == m_customDateFormat)
        return;
    m_customDateFormat = format;
    // Passed on so the editor holds the same text; when the call comes from that editor's own
    // customFormatChanged, its setCustomFormat finds the text equal and returns.
    m_customDateEditor->setCustomFormat(format);
    writeArgument(QStringLiteral("dateFormat"), format);
}

void DateAndTimeMacroEditorView::setCustomTimeFormat(const QString &format)
{
    if (format == m_customTimeFormat)
        return;
    m_customTimeFormat = format;
    m_customTimeEditor->setCustomFormat(format);
    writeArgument(QStringLiteral("timeFormat"), format);
}

void DateAndTimeMacroEditorView::setMathValue(qint64 value)
{
    if (value == m_mathValue)
        return;
    m_mathValue = value;
    // Redrawn at once, so the Add or Subtract title follows the sign.
    showFormats();
    writeArgument(QStringLiteral("math"), QString::number(value));
    // Writing "math" alone can leave a copy whose "mathType" is missing or unknown; this follow-up
    // makes the copy apply the offset shown.
    writeOffsetAsShown();
}

void DateAndTimeMacroEditorView::setSelectedMathType(DateAndTimeMacroMathType type)
{
    if (type == m_selectedMathType)
        return;
    m_selectedMathType = type;
    showFormats();
    writeArgument(QStringLiteral("mathType"), DateAndTimeMacroMathTypes::rawValue(type));
    writeOffsetAsShown();
}

void DateAndTimeMacroEditorView::writeOffsetAsShown()
{
    // During a load the offset shown was taken from the macro itself, and the copy is left as it
    // was.
    if (m_loading)
        return;
    const std::optional<qint64> value
        = MacroInterpreter::integerValue(argument(QStringLiteral("math")).value_or(QString()));
    const std::optional<DateAndTimeMacroMathType> unit
        = DateAndTimeMacroMathTypes::fromRawValue(argument(QStringLiteral("mathType")).value_or(QString()));
    // The offset the engine applies: the value only when "math" is whole and the unit known, else
    // 0.
    const qint64 added = value && unit ? *value : 0;
    // Example: a copy holds "math" "5" without "mathType", so it loaded as 0; the user enters 5,
    // added is 0 against 5, and both arguments are written, the unit from the picker (days by
    // default). Changing the unit while the value is 0 returns here with nothing more written.
    if (added == m_mathValue && (added == 0 || unit == m_selectedMathType))
        return;
    writeArgument(QStringLiteral("math"), QString::number(m_mathValue));
    writeArgument(QStringLiteral("mathType"), DateAndTimeMacroMathTypes::rawValue(m_selectedMathType));
}

bool DateAndTimeMacroEditorView::macroCanBeSaved() const
{
    // A custom part with an empty format would insert nothing, so saving is refused until it holds
    // text.
    const bool emptyDate = m_selectedDateFormat == DateAndTimeMacroDateFormat::custom && m_customDateFormat.isEmpty();
    const bool emptyTime = m_selectedTimeFormat == DateAndTimeMacroDateFormat::custom && m_customTimeFormat.isEmpty();
    return !emptyDate && !emptyTime;
}

void DateAndTimeMacroEditorView::setShowPicker(bool show)
{
    if (show == m_showPicker)
        return;
    m_showPicker = show;
    showFormats();
    writeArgument(QStringLiteral("showPicker"), show);
}

void DateAndTimeMacroEditorView::fillControls(const QString &)
{
    // Every macro loads as into a new sheet: what the previous macro set
    // must not stay for the arguments this one lacks.
    m_selectedDateFormat = DateAndTimeMacroDateFormat::none;
    m_selectedTimeFormat = DateAndTimeMacroDateFormat::none;
    // The members are reset directly, not through the setters, so nothing is written; for the same
    // reason the editors are cleared by hand.
    m_customDateFormat.clear();
    m_customTimeFormat.clear();
    m_customDateEditor->setCustomFormat(QString());
    m_customTimeEditor->setCustomFormat(QString());
    m_mathValue = 0;
    m_selectedMathType = DateAndTimeMacroMathType::days;
    m_showPicker = false;
    showFormats();
    // Set before the setters run, so that writeOffsetAsShown() leaves the loaded offset alone.
    m_loading = true;
    // Each argument the macro holds loads by itself: one typed by hand or
    // imported without "math" and "mathType" shows its formats all the same,
    // as the engine expands it.
    const std::optional<QString> math = argument(QStringLiteral("math"));
    // A missing "math" counts as 0, so its absence doesn't stop the formats below from loading.
    const std::optional<qint64> mathValue = MacroInterpreter::integerValue(math.value_or(QStringLiteral("0")));
    // An offset that is no whole number (a hand-typed "3.5") loads nothing of these.
    if (mathValue) {
        if (const std::optional<QString> dateLength = argument(QStringLiteral("dateLength"))) {
            // A value outside the tables (a macro typed by hand) leaves its picker as it is.
            if (const auto format = DateAndTimeMacroDateFormats::fromRawValue(*dateLength))
                setSelectedDateFormat(*format);
        }
        if (const std::optional<QString> custom = argument(QStringLiteral("dateFormat")))
            setCustomDateFormat(*custom);
        if (const std::optional<QString> timeLength = argument(QStringLiteral("timeLength"))) {
            if (const auto format = DateAndTimeMacroDateFormats::fromRawValue(*timeLength))
                setSelectedTimeFormat(*format);
        }
        if (const std::optional<QString> custom = argument(QStringLiteral("timeFormat")))
            setCustomTimeFormat(*custom);
        // An offset without a unit the engine knows adds nothing, and shows as nothing added.
        const std::optional<DateAndTimeMacroMathType> type
            = DateAndTimeMacroMathTypes::fromRawValue(argument(QStringLiteral("mathType")).value_or(QString()));
        if (type)
            setSelectedMathType(*type);
        // Example: "math" "3" with an unknown "mathType" shows 0 and keeps the days picker;
        // setMathValue(0) finds the member already 0 and writes nothing, so the copy keeps its
        // "3".
        setMathValue(type ? *mathValue : 0);
    }
    // The date-picker flag loads even when the offset isn't a whole number.
    if (const std::optional<QString> picker = argument(QStringLiteral("showPicker")))
        setShowPicker(MacroInterpreter::boolValue(*picker));
    m_loading = false;
    // Whether the macro may be saved follows what was loaded.
    Q_EMIT changedStateChanged();
}

void DateAndTimeMacroEditorView::showFormats()
{
    showIn(m_dateFormatPicker, int(m_selectedDateFormat));
    showIn(m_timeFormatPicker, int(m_selectedTimeFormat));
    showIn(m_mathTypePicker, int(m_selectedMathType));
    // A custom editor's row shows only while its picker is on custom.
    const bool dateCustom = m_selectedDateFormat == DateAndTimeMacroDateFormat::custom;
    const bool timeCustom = m_selectedTimeFormat == DateAndTimeMacroDateFormat::custom;
    m_rows->setRowVisible(m_customDateEditor, dateCustom);
    m_rows->setRowVisible(m_customTimeEditor, timeCustom);
    // One tip is enough: at the first custom row shown.
    m_customFormatTip->setAnchor(dateCustom ? m_customDateEditor : timeCustom ? m_customTimeEditor : nullptr);
    // Zero counts as adding.
    m_mathTypeTitle->setText(m_mathValue < 0 ? tr("Subtract") : tr("Add"));
    m_mathTypePicker->setAccessibleName(m_mathTypeTitle->text());
    // Updated only on a difference and with signals blocked, so a redraw never re-enters
    // setMathValue or setShowPicker.
    if (m_mathValueField->value() != m_mathValue) {
        const QSignalBlocker quiet(m_mathValueField);
        m_mathValueField->setValue(m_mathValue);
    }
    if (m_showPickerToggle->isChecked() != m_showPicker) {
        const QSignalBlocker quiet(m_showPickerToggle);
        m_showPickerToggle->setChecked(m_showPicker);
    }
    m_showPickerNote->setText(m_showPicker ? tr("This macro will ask you for a date and time when being used.")
                                           : tr("This macro is based on the current date and time."));
}

void DateAndTimeMacroEditorView::refreshExample()
{
    // The engine's checked arithmetic answers "Unsupported macro format" for
    // an offset that leaves the calendar.
    m_example->setText(
        MacroInterpreter::shared().dateString(macroString(), DateTokenCatalogue::exampleDate(), true));
}
