/*
 * A spin box over qint64, a range that the int-based QSpinBox cannot hold. The value lives in
 * m_value and the line edit shows it in the locale's format. Typed text is parsed into m_value on
 * every edit, but the text is only reformatted when editing finishes.
 */
#include "macroeditors/Int64SpinBox.h"

#include <QLineEdit>

#include <algorithm>

Int64SpinBox::Int64SpinBox(QWidget *parent)
    : QAbstractSpinBox(parent)
{
    setAccelerated(true);
    connect(lineEdit(), &QLineEdit::textEdited, this, &Int64SpinBox::takeTypedText);
    connect(this, &QAbstractSpinBox::editingFinished, this, &Int64SpinBox::showValue);
    showValue();
}

void Int64SpinBox::setValue(qint64 value)
{
    // Returns early only when both the value and its shown text already agree. A call with the
    // current value therefore still replaces text left over from an edit.
    if (value == m_value && lineEdit()->text() == locale().toString(value))
        return;
    const bool changed = value != m_value;
    m_value = value;
    showValue();
    if (changed)
        Q_EMIT valueChanged(value);
}

void Int64SpinBox::setStepRange(qint64 minimum, qint64 maximum)
{
    m_stepMinimum = minimum;
    m_stepMaximum = maximum;
}

void Int64SpinBox::stepBy(int steps)
{
    // Clamped before adding, so that no value can overflow.
    const qint64 start = std::clamp(m_value, m_stepMinimum, m_stepMaximum);
    // Example: with the step range [-1000, 1000] and a typed value of 5000, one step down starts
    // from 1000 and gives 999, not 4999.
    const qint64 stepped = std::clamp<qint64>(start + steps, m_stepMinimum, m_stepMaximum);
    if (stepped == m_value)
        return;
    setValue(stepped);
    selectAll();
}

QAbstractSpinBox::StepEnabled Int64SpinBox::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    if (m_value < m_stepMaximum)
        enabled |= StepUpEnabled;
    if (m_value > m_stepMinimum)
        enabled |= StepDownEnabled;
    return enabled;
}

QValidator::State Int64SpinBox::validate(QString &input, int &) const
{
    const QString trimmed = input.trimmed();
    // Blank text or a lone sign counts as Intermediate, so the user can begin typing a negative
    // number. If editing ends there, the shown text returns to the last value.
    if (trimmed.isEmpty() || trimmed == locale().negativeSign() || trimmed == locale().positiveSign())
        return QValidator::Intermediate;
    bool ok = false;
    locale().toLongLong(trimmed, &ok);
    return ok ? QValidator::Acceptable : QValidator::Invalid;
}

void Int64SpinBox::fixup(QString &input) const
{
    input = locale().toString(m_value);
}

void Int64SpinBox::takeTypedText(const QString &text)
{
    bool ok = false;
    const qint64 typed = locale().toLongLong(text.trimmed(), &ok);
    if (!ok || typed == m_value)
        return;
    // The text stays as typed while the user edits it.
    m_value = typed;
    // Repaints the arrows, whose enabled state in stepEnabled depends on m_value.
    update();
    Q_EMIT valueChanged(typed);
}

void Int64SpinBox::showValue()
{
    const QString text = locale().toString(m_value);
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}
