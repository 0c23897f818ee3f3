/*
 * Shows a FillInTip in a frameless tool-tip window, drawn as a rounded bubble whose arrow points
 * at an anchor widget. setAnchor puts event filters on the anchor and on every parent up to its
 * window. Their move, resize, show, hide and activation events restart a zero-interval single-shot
 * timer, whose timeout runs follow. follow hides the tip when it is closed, has no anchor, or the
 * anchor is not on screen, and otherwise calls place. place picks the side, sizes the window and
 * clamps it to the screen, and masks it to the outline that paintEvent also draws.
 */
#include "macroeditors/PopoverTip.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kWidth = 300;
constexpr int kRadius = 8;
constexpr int kArrowHalfWidth = 11;
constexpr int kPadding = 2; // the content keeps its own margins

} // namespace

PopoverTip::PopoverTip(const FillInTip::Content &content, QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_identifier(content.identifier)
{
    setObjectName(content.identifier);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(content.title);
    setFixedWidth(kWidth);

    // Drawn on the text background, which sets the tip off from the window it points into.
    setBackgroundRole(QPalette::Base);
    m_content = new FillInTip(content, this);
    for (QLabel *label : m_content->findChildren<QLabel *>())
        label->setForegroundRole(QPalette::Text);
    connect(m_content, &FillInTip::closed, this, &QWidget::hide);
    auto *row = new QHBoxLayout(this);
    row->addWidget(m_content);

    // Layouts and window moves come in bursts: the tip follows once after them.
    m_followTimer.setSingleShot(true);
    m_followTimer.setInterval(0);
    connect(&m_followTimer, &QTimer::timeout, this, &PopoverTip::follow);
    hide();
}

void PopoverTip::setAnchor(QWidget *anchor)
{
    // An unchanged anchor keeps its filters and position.
    if (anchor == m_anchor)
        return;
    // The old chain loses its filters before the new one gets them; a null anchor makes watch do
    // nothing.
    watch(m_anchor, false);
    m_anchor = anchor;
    watch(m_anchor, true);
    follow();
}

void PopoverTip::closeTip()
{
    m_content->closeTip();
}

QToolButton *PopoverTip::closeButton() const
{
    return m_content->findChild<QToolButton *>(QStringLiteral("closeTip"));
}

// The control, every widget it sits in and its window: moving or hiding any
// of them moves or hides the control.
void PopoverTip::watch(QWidget *anchor, bool on)
{
    // The walk stops after the first window widget, so filters reach the anchor's top-level window
    // and no higher.
    for (QWidget *widget = anchor; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (on)
            widget->installEventFilter(this);
        else
            widget->removeEventFilter(this);
    }
}

bool PopoverTip::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::WindowStateChange:
        // Restarting the timer on each event of a burst leaves a single follow once the event loop
        // is idle again.
        m_followTimer.start();
        break;
    default:
        break;
    }
    // Events are only observed, never consumed.
    return QWidget::eventFilter(watched, event);
}

bool PopoverTip::isOnScreen(const QWidget &anchor)
{
    // Outside the active window the tip would float over other applications.
    return anchor.isVisible() && anchor.isActiveWindow() && !anchor.visibleRegion().isEmpty();
}

void PopoverTip::follow()
{
    QWidget *anchor = m_anchor.data();
    if (FillInTip::isClosed(m_identifier) || !anchor || !isOnScreen(*anchor)) {
        hide();
        return;
    }
    place(*anchor);
    show();
    raise();
}

void PopoverTip::place(const QWidget &anchor)
{
    const QRect target(anchor.mapToGlobal(QPoint(0, 0)), anchor.size());
    const QScreen *screen = anchor.screen();
    // Without a screen, a 300 by 400 area at the anchor's top-left stands in as the available
    // space.
    const QRect available = screen ? screen->availableGeometry() : QRect(target.topLeft(), QSize(kWidth, 400));

    // The arrow takes its room on the side that faces the control.
    const int bodyHeight = layout()->heightForWidth(kWidth);
    const int height = (bodyHeight > 0 ? bodyHeight : sizeHint().height()) + arrowHeight;
    // The tip goes below the anchor (arrow up) when it fits there, or when it fits on neither
    // side. For a bottom of 1000, an anchor bottom of 900 and a height of 150, it does not fit
    // below; with the anchor top at 880 there is room above, so it goes above.
    m_pointsUp = target.bottom() + height <= available.bottom() || target.top() - height < available.top();
    layout()->setContentsMargins(kPadding, kPadding + (m_pointsUp ? arrowHeight : 0), kPadding,
                                 kPadding + (m_pointsUp ? 0 : arrowHeight));
    // Height is measured again because the margins just changed.
    const int finalHeight = layout()->heightForWidth(kWidth);
    resize(kWidth, finalHeight > 0 ? finalHeight : sizeHint().height());

    const int anchorX = target.center().x();
    // Centers the tip on the anchor within the screen; the max keeps the upper bound at or above
    // the lower one when the screen is narrower than kWidth.
    const int left
        = std::clamp(anchorX - kWidth / 2, available.left(), std::max(available.left(), available.right() - kWidth));
    const int top = m_pointsUp ? target.bottom() + 1 : target.top() - this->height();
    // Keeps the arrow between 19 and 281, clear of the rounded corners; an anchor center 10 px
    // from the tip's left edge gets 19.
    m_arrowX = std::clamp(anchorX - left, kRadius + kArrowHalfWidth, kWidth - kRadius - kArrowHalfWidth);
    move(left, top);
    setMask(QRegion(outline().toFillPolygon().toPolygon()));
    update();
}

QPoint PopoverTip::arrowTip() const
{
    return mapToGlobal(QPoint(m_arrowX, m_pointsUp ? 0 : height() - 1));
}

QPainterPath PopoverTip::outline() const
{
    const QRectF body
        = QRectF(rect()).adjusted(0.5, m_pointsUp ? arrowHeight : 0.5, -0.5, m_pointsUp ? -0.5 : -arrowHeight);
    QPainterPath bubble;
    bubble.addRoundedRect(body, kRadius, kRadius);
    QPainterPath arrow;
    // The arrow base overlaps the body by one pixel, so the union has no seam.
    const qreal base = m_pointsUp ? body.top() + 1 : body.bottom() - 1;
    const qreal point = m_pointsUp ? 0.5 : height() - 0.5;
    arrow.moveTo(m_arrowX - kArrowHalfWidth, base);
    arrow.lineTo(m_arrowX, point);
    arrow.lineTo(m_arrowX + kArrowHalfWidth, base);
    arrow.closeSubpath();
    return bubble.united(arrow);
}

void PopoverTip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawPath(outline());
}

void PopoverTip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Any resize needs a new mask, because the outline follows rect().
    setMask(QRegion(outline().toFillPolygon().toPolygon()));
}
