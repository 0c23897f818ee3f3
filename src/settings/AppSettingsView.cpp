/*
 * Builds a tab widget holding five setting panes and tags each tab with its SettingTab value as
 * tab data, so tabs and enum values can be matched in both directions. The selection stored in
 * SettingTabs decides the current tab. It is applied after construction, on every show, and
 * whenever the selection key changes in SettingsController. A tab the user picks is written back
 * and names the window. Showing the view also closes the Smart Snippet progress window.
 */
#include "settings/AppSettingsView.h"

#include "settings/AbbreviationsSettingsView.h"
#include "settings/AutoPasteSettingsView.h"
#include "settings/GeneralSettingsView.h"
#include "settings/TextCorrectionSettingsView.h"
#include "smart/SmartSnippetProgressWindowController.h"
#include "store/SettingsController.h"

#include <QIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

AppSettingsView::AppSettingsView(PaneFactory smartSnippetsPane, QWidget *parent)
    : QWidget(parent)
    , m_tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("AppSettingsView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    m_tabs->setDocumentMode(true);

    addPane(SettingTab::general, new GeneralSettingsView());
    addPane(SettingTab::abbreviations, new AbbreviationsSettingsView());
    addPane(SettingTab::autoPaste, new AutoPasteSettingsView());
    addPane(SettingTab::textCorrection, new TextCorrectionSettingsView());
    // An empty factory yields a blank placeholder, so there are still five tabs and
    // pane(SettingTab::smartSnippets) finds a widget.
    addPane(SettingTab::smartSnippets, smartSnippetsPane ? smartSnippetsPane() : new QWidget());

    // This must follow every addPane, because pane() can only find tabs whose data is already set.
    showStoredTab();
    // Connected only after the panes exist, so the first addTab, which makes tab 0 current, does
    // not overwrite the stored selection.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // The selection is stored only when the tab's data maps back to a SettingTab; the title is
        // refreshed either way.
        if (const std::optional<SettingTab> tab
            = SettingTabs::fromRawValue(m_tabs->tabBar()->tabData(index).toLongLong()))
            SettingTabs::setSelected(*tab);
        nameWindow();
    });
    // The selection may be stored by a caller that then opens the window.
    connect(&SettingsController::shared(), &SettingsController::settingChanged, this, [this](const QString &key) {
        if (key == QLatin1String(SettingTabs::kSelectionKey))
            showStoredTab();
    });
}

SettingTab AppSettingsView::selectedSettingTab() const
{
    return SettingTabs::selected();
}

QWidget *AppSettingsView::pane(SettingTab tab) const
{
    // Linear search comparing each tab's data with the enum's integer value; returns nullptr when
    // no tab carries it.
    for (int index = 0; index < m_tabs->count(); ++index) {
        if (m_tabs->tabBar()->tabData(index).toLongLong() == qint64(tab))
            return m_tabs->widget(index);
    }
    return nullptr;
}

void AppSettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    showStoredTab();
    // The title is set here as well because the view only has its final window once it is shown.
    nameWindow();
    // Settings opened from the progress window take its place.
    SmartSnippetProgressWindowController::shared().close();
}

void AppSettingsView::addPane(SettingTab tab, QWidget *pane)
{
    const int index = m_tabs->addTab(pane, QIcon::fromTheme(SettingTabs::symbolName(tab)), SettingTabs::title(tab));
    m_tabs->tabBar()->setTabData(index, qint64(tab));
}

void AppSettingsView::showStoredTab()
{
    if (QWidget *shown = pane(SettingTabs::selected()))
        m_tabs->setCurrentWidget(shown);
}

void AppSettingsView::nameWindow()
{
    if (isWindow() || parentWidget())
        window()->setWindowTitle(SettingTabs::title(SettingTabs::selected()));
}
