/*
 * Shows the detail column for the selection held in NavigationModel, one child at a time in a
 * stacked layout. `rebuild` runs at construction, whenever the selected snippets change, and when
 * the smart-snippets setting changes. Each run makes a placeholder, a notice, a single-snippet
 * detail or a summary and replaces the old child. The only exception is one unchanged selected
 * snippet whose detail is still showing, which is kept.
 */
#include "library/SnippetDetailView.h"

#include "library/CategoryPresentation.h"
#include "library/ContentUnavailableView.h"
#include "library/LibraryServices.h"
#include "library/ShareSnippetsAction.h"
#include "library/SingleSnippetDetailView.h"
#include "platform/UserDefaults.h"
#include "shell/HelpBook.h"
#include "shell/NavigationModel.h"
#include "store/Snippet.h"
#include "store/SettingsController.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyle>
#include <QToolButton>

namespace {

// Reads the flag from the standard defaults; if it is missing, it counts as off.
bool smartSnippetsEnabled()
{
    return SettingsController::standardDefaults()
        .boolValue(QString::fromLatin1(SnippetDetailView::kEnableSmartSnippetsKey))
        .value_or(false);
}

} // namespace

SnippetDetailView::SnippetDetailView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SnippetSplitViewDetailView"));
    m_layout = new QStackedLayout(this);
    connect(&NavigationModel::shared(), &NavigationModel::selectedSnippetsChanged, this, &SnippetDetailView::rebuild);
    // Changes to any other setting are ignored.
    connect(&SettingsController::shared(), &SettingsController::settingChanged, this, [this](const QString &key) {
        if (key == QLatin1String(kEnableSmartSnippetsKey))
            rebuild();
    });
    rebuild();
}

QString SnippetDetailView::multipleSelectionLabel(int count)
{
    // Plain English and not translated, for example 3 gives "3 snippets".
    return QString::number(count) + QStringLiteral(" snippets");
}

QWidget *SnippetDetailView::smartSnippetsNotice()
{
    auto *notice = new ContentUnavailableView(
        CategoryPresentation::icon(SnippetType::smart), QString(),
        tr("Before using Smart Snippets, enable Smart Snippets in the app settings and select an AI provider, such as "
           "an OpenAI-compatible service."));
    notice->setObjectName(QStringLiteral("smartSnippetsNotice"));
    // The settings window then opens on the Smart Snippets tab.
    SettingsController::standardDefaults().setValue(QString::fromLatin1(kSettingTabSelectionKey), kSmartSnippetsTab);
    auto *openSettings = new QPushButton(tr("Open Settings"));
    connect(openSettings, &QPushButton::clicked, this, [] { LibraryServices::current().openSettings(); });
    notice->addAction(openSettings);
    auto *help = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                .arg(HelpBook::linkTo(QStringLiteral("Smart-Snippets")).toString(),
                                     tr("Help on Smart Snippets")));
    help->setObjectName(QStringLiteral("smartSnippetsHelpLink"));
    help->setOpenExternalLinks(true);
    // The link's top margin is the style's layout top margin, which sets it off from the button.
    help->setContentsMargins(0, help->style()->pixelMetric(QStyle::PM_LayoutTopMargin), 0, 0);
    notice->addAction(help);
    return notice;
}

void SnippetDetailView::rebuild()
{
    const QSet<Snippet *> &selected = NavigationModel::shared().selectedSnippets();
    QWidget *next = nullptr;
    if (selected.isEmpty()) {
        next
            = new ContentUnavailableView(CategoryPresentation::icon(SnippetType::plainText), tr("No Snippet Selected"));
        next->setObjectName(QStringLiteral("noSnippetSelected"));
    } else if (selected.size() == 1) {
        // With a set of size one, the first value is the only snippet.
        Snippet *snippet = selected.values().constFirst();
        // The same snippet keeps its detail (and the editor's state in it).
        auto *current = qobject_cast<SingleSnippetDetailView *>(m_content);
        // Example: while smart snippets are off, a smart snippet gets the notice. If the setting
        // is then turned on, `current` is the notice and not a SingleSnippetDetailView, so the
        // detail is built.
        const bool smartBlocked = snippet->type() == SnippetType::smart && !smartSnippetsEnabled();
        // When blocked, the notice is rebuilt on every run, even if one is already showing.
        if (current && current->snippet() == snippet && !smartBlocked)
            return;
        next = smartBlocked ? smartSnippetsNotice() : new SingleSnippetDetailView(snippet);
    } else {
        auto *summary = new ContentUnavailableView(CategoryPresentation::icon(SnippetType::plainText),
                                                   multipleSelectionLabel(int(selected.size())));
        summary->setObjectName(QStringLiteral("multipleSnippetsSelected"));
        auto *share = new QToolButton;
        share->setDefaultAction(ShareSnippetsAction::makeForSelection(share));
        share->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        summary->addAction(share);
        next = summary;
    }
    // The old child leaves the layout and is hidden and unparented at once. It is deleted later on
    // the event loop instead of immediately.
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_content = next;
    m_layout->addWidget(next);
    m_layout->setCurrentWidget(next);
}
