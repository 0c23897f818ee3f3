#pragma once

#include "settings/SettingTab.h"

#include <QWidget>

#include <functional>

class QTabWidget;

// The settings window's content: a tab view of the General, Abbreviations,
// Auto Paste, Correction and Smart Snippets panes. It shows the tab stored
// under "SettingTabSelection", stores every tab the user picks there, and
// names its window after the tab shown.
class AppSettingsView : public QWidget
{
    Q_OBJECT

public:
    // The Smart Snippets pane comes from its own subsystem.
    using PaneFactory = std::function<QWidget *()>;
    explicit AppSettingsView(PaneFactory smartSnippetsPane, QWidget *parent = nullptr);

    QTabWidget *tabs() const { return m_tabs; }
    SettingTab selectedSettingTab() const;
    QWidget *pane(SettingTab tab) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void addPane(SettingTab tab, QWidget *pane);
    void showStoredTab();
    void nameWindow();

    QTabWidget *m_tabs;
};
