#pragma once

#include <QWidget>

class QStackedLayout;

// The detail column for every selection but Examples and Labeled Macros, by
// the number of selected snippets: a placeholder for none, the detail of
// one (or, for a smart snippet while smart snippets are off, a notice that
// leads to the settings), and a summary for several.
class SnippetDetailView : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto kEnableSmartSnippetsKey = "EnableSmartSnippets";
    static constexpr auto kSettingTabSelectionKey = "SettingTabSelection";
    static constexpr int kSmartSnippetsTab = 5;

    explicit SnippetDetailView(QWidget *parent = nullptr);

    // The shown view (placeholder, notice, single-snippet detail or summary).
    QWidget *content() const { return m_content; }

    // "3 snippets": the count as it stands, not translated.
    static QString multipleSelectionLabel(int count);

private:
    void rebuild();
    QWidget *smartSnippetsNotice();

    QWidget *m_content = nullptr;
    QStackedLayout *m_layout = nullptr;
};
