#pragma once

#include <QWidget>

class QCheckBox;

// The launch-at-login row: on while the application's autostart entry is
// written; the explanation is chosen when the row is built.
class LoginItemSettingsView : public QWidget
{
    Q_OBJECT

public:
    explicit LoginItemSettingsView(QWidget *parent = nullptr);

    QCheckBox *toggle() const { return m_toggle; }

private:
    QCheckBox *m_toggle;
};
