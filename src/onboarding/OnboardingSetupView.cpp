#include "onboarding/OnboardingSetupView.h"

#include "onboarding/OnboardingLinks.h"
#include "shell/LoginItem.h"
#include "shell/statusbar/ShortcutRecorder.h"
#include "store/SettingsController.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kRecorderWidth = 150;
constexpr int kRecorderLeadingPadding = 20;
constexpr int kSectionSpacing = 5;

// One group of the form: a framed panel holding one row.
QFrame *makeGroup(QWidget *parent, QWidget *label, QWidget *control)
{
    auto *group = new QFrame(parent);
    group->setFrameShape(QFrame::StyledPanel);
    group->setAutoFillBackground(true);
    group->setBackgroundRole(QPalette::AlternateBase);
    auto *row = new QHBoxLayout(group);
    row->addWidget(label, 1);
    row->addWidget(control, 0, Qt::AlignVCenter);
    return group;
}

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
    , m_autoPaste(makeToggle(this, tr("Enable Auto-Paste")))
    , m_launchAtLogin(new QCheckBox(tr("Launch at login"), this))
{
    auto *recorderBox = new QWidget(this);
    auto *recorderLayout = new QHBoxLayout(recorderBox);
    recorderLayout->setContentsMargins(kRecorderLeadingPadding, 0, 0, 0);
    auto *recorder = new AppShortcutView(QStringLiteral("SnippetMenuViewShortcut"), recorderBox);
    recorder->setFixedWidth(kRecorderWidth);
    recorderLayout->addWidget(recorder);

    auto *column = new QVBoxLayout(this);
    column->addWidget(makeGroup(
        this,
        settingSection(tr("Snippets Keyboard Shortcut"),
                       tr("You can access your snippets by clicking the icon in your system tray or with a keyboard "
                          "shortcut."),
                       this),
        recorderBox));
    column->addWidget(makeGroup(
        this,
        settingSection(tr("Enable Abbreviations"),
                       tr("Another handy way to access your snippets is by typing an abbreviation on your keyboard."),
                       this),
        m_abbreviations));
    column->addWidget(makeGroup(this, autoPasteSection(this), m_autoPaste));
    auto *loginGroup = new QFrame(this);
    loginGroup->setFrameShape(QFrame::StyledPanel);
    loginGroup->setAutoFillBackground(true);
    loginGroup->setBackgroundRole(QPalette::AlternateBase);
    (new QHBoxLayout(loginGroup))->addWidget(m_launchAtLogin);
    column->addWidget(loginGroup);
    column->addStretch();
    column->addWidget(Onboarding::makeLinkLabel(tr("Open Quick Start Guide"), Onboarding::guideUrl(), this));

    connect(m_abbreviations, &QCheckBox::clicked, this, [this](bool on) {
        m_settings.setAbbreviationsEnabled(on);
        showSettings();
    });
    connect(m_autoPaste, &QCheckBox::clicked, this, [this](bool on) {
        m_settings.setAutoPasteEnabled(on);
        showSettings();
    });
    connect(m_launchAtLogin, &QCheckBox::clicked, this, [this](bool on) {
        LoginItem::setEnabled(on);
        showSettings();
    });
    connect(&m_settings, &SettingsController::settingChanged, this, &OnboardingSetupView::showSettings);
    showSettings();
}

QWidget *OnboardingSetupView::settingSection(const QString &title, const QString &explanation, QWidget *parent)
{
    auto *section = new QWidget(parent);
    auto *stack = new QVBoxLayout(section);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kSectionSpacing);
    stack->addWidget(new QLabel(title, section));
    auto *explanationLabel = new QLabel(explanation, section);
    QFont subheadline = explanationLabel->font();
    subheadline.setPointSizeF(subheadline.pointSizeF() * 0.9);
    explanationLabel->setFont(subheadline);
    explanationLabel->setForegroundRole(QPalette::PlaceholderText);
    explanationLabel->setWordWrap(true);
    stack->addWidget(explanationLabel);
    return section;
}

QWidget *OnboardingSetupView::autoPasteSection(QWidget *parent)
{
    return settingSection(tr("Enable Auto-Paste"),
                          tr("Once you select a snippet, it will be copied to the clipboard for your immediate use. "
                             "With Auto-Paste enabled, Zorvan Scrivel will automatically paste the snippet for you."),
                          parent);
}

void OnboardingSetupView::showSettings()
{
    m_abbreviations->setChecked(m_settings.abbreviationsEnabled());
    m_autoPaste->setChecked(m_settings.autoPasteEnabled());
    m_launchAtLogin->setChecked(LoginItem::isEnabled());
}
