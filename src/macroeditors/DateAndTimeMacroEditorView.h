#pragma once

#include "macroeditors/DateAndTimeMacroFormats.h"
#include "macroeditors/LabeledMacroKindEditor.h"

class CustomDateFormatEditor;
class Int64SpinBox;
class LabeledMacroEditorCommandsView;
class PopoverTip;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;

// The editor of a date macro: the length style of its date part and of its
// time part (or a custom format for either), an offset in a unit added to
// the date when the snippet is used, and whether the user is asked for the
// date then. A live example shows the macro at a fixed instant.
class DateAndTimeMacroEditorView : public LabeledMacroKindEditor
{
    Q_OBJECT

public:
    explicit DateAndTimeMacroEditorView(QWidget *parent = nullptr);

    DateAndTimeMacroDateFormat selectedDateFormat() const { return m_selectedDateFormat; }
    DateAndTimeMacroDateFormat selectedTimeFormat() const { return m_selectedTimeFormat; }
    const QString &customDateFormat() const { return m_customDateFormat; }
    const QString &customTimeFormat() const { return m_customTimeFormat; }
    qint64 mathValue() const { return m_mathValue; }
    DateAndTimeMacroMathType selectedMathType() const { return m_selectedMathType; }
    bool showPicker() const { return m_showPicker; }

    // Each setter writes its argument into the working copy when the value changes.
    void setSelectedDateFormat(DateAndTimeMacroDateFormat format);
    void setSelectedTimeFormat(DateAndTimeMacroDateFormat format);
    void setCustomDateFormat(const QString &format);
    void setCustomTimeFormat(const QString &format);
    void setMathValue(qint64 value);
    void setSelectedMathType(DateAndTimeMacroMathType type);
    void setShowPicker(bool show);

    QComboBox *dateFormatPicker() const { return m_dateFormatPicker; }
    QComboBox *timeFormatPicker() const { return m_timeFormatPicker; }
    CustomDateFormatEditor *customDateFormatEditor() const { return m_customDateEditor; }
    CustomDateFormatEditor *customTimeFormatEditor() const { return m_customTimeEditor; }
    // The tip on adding date components, pointing at the first custom format editor shown.
    PopoverTip *customFormatTip() const { return m_customFormatTip; }
    QComboBox *mathTypePicker() const { return m_mathTypePicker; }
    QLabel *mathTypeTitle() const { return m_mathTypeTitle; }
    Int64SpinBox *mathValueField() const { return m_mathValueField; }
    QCheckBox *showPickerToggle() const { return m_showPickerToggle; }
    QLabel *showPickerNote() const { return m_showPickerNote; }
    // The macro as it reads at the example instant.
    QLabel *example() const { return m_example; }
    LabeledMacroEditorCommandsView *commandBar() const { return m_commandBar; }

    // Not while a custom part has an empty format: it would insert nothing.
    bool macroCanBeSaved() const override;

protected:
    // A macro without "dateLength", "timeLength" or "mathType", or whose
    // "math" is no whole number, loads only its label and date-picker flag.
    void fillControls(const QString &macroString) override;

private:
    void showFormats();
    void refreshExample();
    // The date is shifted only by a whole "math" with a known "mathType":
    // after the user changes either, the copy holds the offset shown.
    void writeOffsetAsShown();

    DateAndTimeMacroDateFormat m_selectedDateFormat = DateAndTimeMacroDateFormat::none;
    DateAndTimeMacroDateFormat m_selectedTimeFormat = DateAndTimeMacroDateFormat::none;
    QString m_customDateFormat;
    QString m_customTimeFormat;
    qint64 m_mathValue = 0;
    DateAndTimeMacroMathType m_selectedMathType = DateAndTimeMacroMathType::days;
    bool m_showPicker = false;
    // While a macro loads, its offset is shown as the engine reads it and written as it was.
    bool m_loading = false;

    QFormLayout *m_rows = nullptr;
    QComboBox *m_dateFormatPicker = nullptr;
    CustomDateFormatEditor *m_customDateEditor = nullptr;
    QComboBox *m_timeFormatPicker = nullptr;
    CustomDateFormatEditor *m_customTimeEditor = nullptr;
    PopoverTip *m_customFormatTip = nullptr;
    QLabel *m_mathTypeTitle = nullptr;
    QComboBox *m_mathTypePicker = nullptr;
    Int64SpinBox *m_mathValueField = nullptr;
    QLabel *m_exampleTitle = nullptr;
    QLabel *m_example = nullptr;
    QCheckBox *m_showPickerToggle = nullptr;
    QLabel *m_showPickerNote = nullptr;
    LabeledMacroEditorCommandsView *m_commandBar = nullptr;
};
