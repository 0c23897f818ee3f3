/*
 * Builds the launch-at-login row in one of two layouts and keeps its check box in step with
 * LoginItem. The initial state and the explanation come from LoginItem::isEnabled at construction.
 * Each toggle asks LoginItem for the change and then shows the state it actually has.
 */
#include "widgets/LoginItemSettingsView.h"

#include "shell/LoginItem.h"
#include "widgets/SettingsForm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

LoginItemSettingsView::LoginItemSettingsView(QWidget *parent, Style style)
    : QWidget(parent)
    , m_toggle(new QCheckBox)
{
    const QString title = tr("Launch at login");
    const bool registered = LoginItem::isEnabled();
    m_toggle->setChecked(registered);
    // Chosen once; toggling later does not change the explanation.
    const QString explanation = registered
        ? tr("Ensure that Zorvan Scrivel is running when you need it.")
        : tr("Ensure that Zorvan Scrivel is running when you need it. The app will launch in the background.");
    if (style == Style::toggleWithNote) {
        m_toggle->setText(title);
        SettingsForm::column(this)->addWidget(SettingsForm::toggleWithNote(m_toggle, explanation, this));
    } else {
        // In this layout the box has no text of its own, so the accessible name carries the title.
        m_toggle->setAccessibleName(title);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(SettingsForm::settingLabel(title, explanation, this), 1);
        row->addWidget(m_toggle, 0, Qt::AlignVCenter);
    }
    connect(m_toggle, &QCheckBox::toggled, this, [this](bool on) {
        LoginItem::setEnabled(on);
        // A refused change shows as it stands.
        const QSignalBlocker blocker(m_toggle);
        m_toggle->setChecked(LoginItem::isEnabled());
    });
}
