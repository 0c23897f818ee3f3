#include "widgets/LoginItemSettingsView.h"

#include "shell/LoginItem.h"
#include "widgets/SettingsForm.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

LoginItemSettingsView::LoginItemSettingsView(QWidget *parent)
    : QWidget(parent)
    , m_toggle(new QCheckBox(tr("Launch at login")))
{
    const bool registered = LoginItem::isEnabled();
    m_toggle->setChecked(registered);
    const QString explanation = registered
        ? tr("Ensure that Zorvan Scrivel is running when you need it.")
        : tr("Ensure that Zorvan Scrivel is running when you need it. The app will launch in the background.");
    SettingsForm::column(this)->addWidget(SettingsForm::toggleWithNote(m_toggle, explanation, this));
    connect(m_toggle, &QCheckBox::toggled, this, [this](bool on) {
        LoginItem::setEnabled(on);
        // A refused change shows as it stands.
        const QSignalBlocker blocker(m_toggle);
        m_toggle->setChecked(LoginItem::isEnabled());
    });
}
