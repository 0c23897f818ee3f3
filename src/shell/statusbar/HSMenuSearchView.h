#pragma once

#include "platform/TouchBar.h"

#include <QWidget>

class QLineEdit;
class SnippetStatusBarMenuViewController;

// The search row of the snippet menu: the search field, and the touch strip
// of the current results for machines that have one.
class HSMenuSearchView final : public QWidget, public TouchBarProvider, public TouchBarDelegate
{
    Q_OBJECT

public:
    static constexpr auto snippetTouchBarItemIdentifierString = "com.halvorn-software.Zorvan-Scrivel.Snippet";

    explicit HSMenuSearchView(QLineEdit *searchField, QWidget *parent = nullptr);

    void setSnippetStatusMenuController(SnippetStatusBarMenuViewController *controller)
    {
        m_snippetStatusMenuController = controller;
    }

    TouchBar makeTouchBar() override;
    // The strip of the controller's current results; none without a controller.
    std::unique_ptr<TouchBarItem> makeItem(const QString &identifier) override;

private:
    SnippetStatusBarMenuViewController *m_snippetStatusMenuController = nullptr;
};
