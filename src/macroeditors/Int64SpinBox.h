#pragma once

#include <QAbstractSpinBox>

// A number field for any signed 64-bit value in the user's locale, with
// arrows that step by one within [stepMinimum, stepMaximum]; typed values are
// not bounded by the arrows' range.
class Int64SpinBox : public QAbstractSpinBox
{
    Q_OBJECT

public:
    explicit Int64SpinBox(QWidget *parent = nullptr);

    qint64 value() const { return m_value; }
    void setValue(qint64 value);
    void setStepRange(qint64 minimum, qint64 maximum);

    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &position) const override;
    void fixup(QString &input) const override;

Q_SIGNALS:
    void valueChanged(qint64 value);

protected:
    StepEnabled stepEnabled() const override;

private:
    void takeTypedText(const QString &text);
    void showValue();

    qint64 m_value = 0;
    qint64 m_stepMinimum = -1000;
    qint64 m_stepMaximum = 1000;
};
