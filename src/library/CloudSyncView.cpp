/*
 * Turns the monitor's summary state into the sidebar's sync line. The monitor stores the state and
 * signals only on a real change. The view reads the state when it is built and again on each
 * signal, and maps it through the static presentation table. It then shows a busy bar, shows a
 * tinted symbol with text, or hides itself entirely.
 */
#include "library/CloudSyncView.h"

#include "library/CategoryPresentation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>

void CloudSyncMonitor::setSummaryState(SummaryState state)
{
    // Equal states return early, so a repeated value never makes listeners redraw.
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT summaryStateChanged();
}

CloudSyncView::Presentation CloudSyncView::presentation(CloudSyncMonitor::SummaryState state)
{
    using State = CloudSyncMonitor::SummaryState;
    const QColor gray(Qt::gray);
    const QColor red(0xd7, 0x37, 0x37);
    switch (state) {
    case State::noNetwork:
        return {true, QStringLiteral("network-offline"), gray, tr("No network available")};
    case State::accountNotAvailable:
        return {false, QStringLiteral("changes-prevent"), gray, tr("No iCloud account")};
    case State::error:
        return {true, QStringLiteral("dialog-error"), red, tr("Error")};
    case State::notSyncing:
        return {true, QStringLiteral("process-stop"), red, tr("Not syncing to iCloud")};
    case State::notStarted:
        return {false, QStringLiteral("network-offline"), gray, tr("Sync not started")};
    case State::inProgress:
        return {true, QStringLiteral("view-refresh"), gray, tr("Syncing...")};
    case State::succeeded:
        return {false, QStringLiteral("emblem-ok"), QColor(0x2e, 0xa0, 0x43), tr("Synced with iCloud")};
    case State::undetermined:
        return {true, QStringLiteral("dialog-warning"), red, tr("Error")};
    }
    // Reached only for a value outside the enumeration; the default Presentation has shown set to
    // false, so the view hides.
    return {};
}

CloudSyncView::CloudSyncView(CloudSyncMonitor &monitor, QWidget *parent)
    : QWidget(parent)
    , m_monitor(monitor)
{
    setObjectName(QStringLiteral("CloudSyncView"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *spinner = new QProgressBar;
    // A range of 0 to 0 makes the bar an indeterminate busy indicator instead of a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(28, 8);
    m_spinner = spinner;
    m_icon = new QLabel;
    m_text = new QLabel;
    m_text->setObjectName(QStringLiteral("cloudSyncText"));
    m_text->setForegroundRole(QPalette::PlaceholderText);
    QFont footnote = m_text->font();
    footnote.setPointSizeF(footnote.pointSizeF() * 0.85);
    m_text->setFont(footnote);
    layout->addWidget(m_spinner);
    layout->addWidget(m_icon);
    layout->addWidget(m_text);
    connect(&m_monitor, &CloudSyncMonitor::summaryStateChanged, this, &CloudSyncView::showState);
    // Runs once now, so the view matches the monitor's current state before any change is
    // signalled.
    showState();
}

QString CloudSyncView::text() const
{
    return m_text->text();
}

bool CloudSyncView::showsSpinner() const
{
    // isHidden reports the spinner's own flag, so the answer still holds while this view or one of
    // its parents is hidden.
    return !m_spinner->isHidden();
}

void CloudSyncView::showState()
{
    const CloudSyncMonitor::SummaryState state = m_monitor.summaryState();
    const Presentation shown = presentation(state);
    // While syncing, the spinner takes the symbol's place: the icon is hidden and no tinted pixmap
    // is painted.
    const bool syncing = state == CloudSyncMonitor::SummaryState::inProgress;
    setVisible(shown.shown);
    m_spinner->setVisible(syncing);
    m_icon->setVisible(shown.shown && !syncing);
    // A state that is not shown leaves an empty text, so text() returns nothing for it.
    m_text->setText(shown.shown ? shown.text : QString());
    if (shown.shown && !syncing) {
        const QPixmap symbol = CategoryPresentation::themeIcon(shown.iconName).pixmap(14, 14);
        QPixmap tinted(symbol.size());
        tinted.fill(Qt::transparent);
        QPainter painter(&tinted);
        painter.drawPixmap(0, 0, symbol);
        // SourceIn keeps only the symbol's opaque shape and fills it with the state's colour,
        // which turns the theme symbol into a one-colour silhouette.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(tinted.rect(), shown.colour);
        painter.end();
        m_icon->setPixmap(tinted);
    }
}
