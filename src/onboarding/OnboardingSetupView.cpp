/*
 * Lays out the quick setup page as a column of framed groups, each a setting's label beside its
 * control, followed by a link to the quick start guide. The abbreviation and Auto-Paste boxes
 * write to the shared SettingsController when clicked and are then re-read from it, both after the
 * click and on each settingChanged, so after every change the boxes show what the model holds.
 * Launch at login is handled by LoginItemSettingsView, whose toggle is passed on to callers.
 */
#include "onboarding/OnboardingSetupView.h"

#include "onboarding/OnboardingLinks.h"
#include "shell/tray/ShortcutRecorder.h"
#include "store/SettingsController.h"
#include "widgets/LoginItemSettingsView.h"
#include "widgets/SettingTexts.h"
#include "widgets/SettingsForm.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kRecorderWidth = 150;
constexpr int kRecorderLeadingPadding = 20;

// One group of the form: a framed panel holding one row, a setting's label
// beside its control, or the control alone.
QFrame *makeGroup(QWidget *parent, QWidget *label, QWidget *control)
{
    auto *group = new QFrame(parent);
    group->setFrameShape(QFrame::StyledPanel);
    group->setAutoFillBackground(true);
    group->setBackgroundRole(QPalette::AlternateBase);
    auto *row = new QHBoxLayout(group);
    // With a label, the label takes the spare width and the control keeps its size hint; alone,
    // the control stretches across the group.
    if (label)
        row->addWidget(label, 1);
    row->addWidget(control, label ? 0 : 1, Qt::AlignVCenter);
    return group;
}

// The box has no text of its own, its visible label being a separate widget, so screen readers get
// the setting's name from here.
QCheckBox *makeToggle(QWidget *parent, const QString &accessibleName)
{
    auto *toggle = new QCheckBox(parent);
    toggle->setAccessibleName(accessibleName);
    return toggle;
}

} // namespace

OnboardingSetupView::OnboardingSetupView(SettingsController &settingsController, QWidget *parent)
    : QWidget(parent)
    , m_settings(settingsController)
    , m_abbreviations(makeToggle(this, tr("Enable Abbreviations")))
    , m_autoPaste(makeToggle(this, SettingTexts::autoPasteTitle()))
    , m_launchAtLogin(new LoginItemSettingsView(this, LoginItemSettingsView::Style::labelThenToggle))
{
    auto *recorderBox = new QWidget(this);
    auto *recorderLayout = new QHBoxLayout(recorderBox);
    // The recorder sits 20 px in from the label column at a fixed 150 px width.
    recorderLayout->setContentsMargins(kRecorderLeadingPadding, 0, 0, 0);
    auto *recorder = new AppShortcutView(QStringLiteral("SnippetMenuViewShortcut"), recorderBox);
    recorder->setFixedWidth(kRecorderWidth);
    recorderLayout->addWidget(recorder);

    auto *column = new QVBoxLayout(this);
    column->addWidget(makeGroup(
        this,
        SettingsForm::settingLabel(tr("Snippets Keyboard Shortcut"),
                                   tr("You can access your snippets by clicking the icon in your system tray or with a "
                                      "keyboard shortcut."),
                                   this),
        recorderBox));
    column->addWidget(makeGroup(
        this,
        SettingsForm::settingLabel(
            tr("Enable Abbreviations"),
            tr("Another handy way to access your snippets is by typing an abbreviation on your keyboard."), this),
        m_abbreviations));
    column->addWidget(makeGroup(
        this, SettingsForm::settingLabel(SettingTexts::autoPasteTitle(), SettingTexts::autoPasteExplanation(), this),
        m_autoPaste));
    column->addWidget(makeGroup(this, nullptr, m_launchAtLogin));
    column->addStretch();
    column->addWidget(Onboarding::makeGuideLink(tr("Open Quick Start Guide"), QStringLiteral("Getting-Started"), this));

    connect(m_abbreviations, &QCheckBox::clicked, this, [this](bool on) {
        m_settings.setAbbreviationsEnabled(on);
        // Re-reading after the setter lets a refused value spring back to the model's state
        // instead of staying as clicked.
        showSettings();
    });
    connect(m_autoPaste, &QCheckBox::clicked, this, [this](bool on) {
        m_settings.setAutoPasteEnabled(on);
        showSettings();
    });
    connect(&m_settings, &SettingsController::settingChanged, this, &OnboardingSetupView::showSettings);
    // Sets the boxes' initial state before the page is shown.
    showSettings();
}

QCheckBox *OnboardingSetupView::launchAtLoginToggle() const
{
    return m_launchAtLogin->toggle();
}

void OnboardingSetupView::showSettings()
{
    SettingsForm::showChecked(m_abbreviations, m_settings.abbreviationsEnabled());
    SettingsForm::showChecked(m_autoPaste, m_settings.autoPasteEnabled());
}
