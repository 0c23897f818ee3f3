#pragma once

#include <QWidget>

class QCheckBox;

// The launch-at-login row: on while the application's autostart entry is
// written; the explanation is chosen when the row is built.
class LoginItemSettingsView : public QWidget
{
    Q_OBJECT

public:
    // The settings window shows the toggle with its title beside it; the
    // welcome window's form puts the title on the left and the toggle on
    // the right, as in its other rows.
    enum class Style { toggleWithNote, labelThenToggle };

    explicit LoginItemSettingsView(QWidget *parent = nullptr, Style style = Style::toggleWithNote);

    QCheckBox *toggle() const { return m_toggle; }

private:
    QCheckBox *m_toggle;
};
