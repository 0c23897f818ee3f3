/*
 * Builds and places the tip window that points at the tray icon, and decides when it shows.
 * TrayIconTip lays out the app icon, two wrapping texts and a close button, and watches every
 * widget's events through an application-wide filter so that it can close itself. Closing it with
 * × writes the invalidated key; every other close leaves that key unset. TrayIconTipHelper listens
 * for changes of "numberOfEditorCloses" and makes a new tip while the count is below the limit,
 * the key is unset, the tray exists and no tip is on the screen.
 */
#include "shell/tray/TrayIconTip.h"

#include "platform/UserDefaults.h"
#include "shell/HeightFollowsContent.h"
#include "shell/NamedAssets.h"
#include "store/SettingsController.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int imageSize = 48;
constexpr int tipWidth = 320;
// The gap from the available area's corner, used only when the tray gives no icon geometry.
constexpr int screenMargin = 8;

} // namespace

QString TrayIconTip::title()
{
    return tr("Access your Zorvan Scrivel snippets here.");
}

QString TrayIconTip::message()
{
    return tr("Use this menu to search for snippets and access the snippet editor.");
}

bool TrayIconTip::isInvalidated()
{
    // A key never written reads as false, so the tip can show until the × is used once.
    return SettingsController::standardDefaults().value(QLatin1String(invalidatedKey)).toBool();
}

TrayIconTip::TrayIconTip(QWidget *parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    // Every close deletes the tip; the helper's QPointer then turns null, so shownTip() reports
    // none and showTip() may make a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameShape(QFrame::StyledPanel);
    // Installed on the application so that eventFilter sees presses, keys and Show events of every
    // widget.
    qApp->installEventFilter(this);

    auto *image = new QLabel(this);
    image->setPixmap(NamedImages::renderedAppIcon().pixmap(imageSize, imageSize));
    image->setFixedSize(imageSize, imageSize);
    image->setScaledContents(true);

    auto *heading = new QLabel(title(), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setWordWrap(true);
    auto *body = new QLabel(message(), this);
    body->setWordWrap(true);

    auto *close = new QToolButton(this);
    close->setAutoRaise(true);
    close->setIcon(QIcon::fromTheme(QStringLiteral("window-close")));
    close->setText(QStringLiteral("×"));
    close->setToolTip(tr("Close Tip"));
    connect(close, &QToolButton::clicked, this, [this] {
        // Only this path marks the tip invalidated; closes from eventFilter let it come back at a
        // later setting change.
        SettingsController::standardDefaults().setValue(QLatin1String(invalidatedKey), true);
        Q_EMIT closedByUser();
        this->close();
    });

    auto *texts = new QVBoxLayout;
    texts->addWidget(heading);
    texts->addWidget(body);
    auto *row = new QHBoxLayout(this);
    row->addWidget(image, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    row->addWidget(close, 0, Qt::AlignTop);
    // Both texts wrap: the tip's height is what their lines need.
    makeHeightFollowContent(this, tipWidth);
}

bool TrayIconTip::eventFilter(QObject *watched, QEvent *event)
{
    // The tip stays on top at the screen's edge, where windows open; left
    // there it would cover their top rows.
    if (isVisible() && watched->isWidgetType()) {
        const auto *widget = static_cast<QWidget *>(watched);
        // Events inside the tip itself, such as a press on its own ×, must not close it here.
        const bool elsewhere = widget->window() != this;
        const bool userWorksElsewhere = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress;
        const bool windowOpens = event->type() == QEvent::Show && widget->isWindow()
            && (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog);
        if (elsewhere && (userWorksElsewhere || windowOpens))
            close();
    }
    return QFrame::eventFilter(watched, event);
}

void TrayIconTip::showNear(const QRect &anchor)
{
    // Without a valid anchor, or off every screen, the primary screen is used.
    QScreen *screen = anchor.isValid() ? QGuiApplication::screenAt(anchor.center()) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, tipWidth, height());
    QPoint place;
    if (anchor.isValid()) {
        // Below an icon in the upper half of the screen, above one in the lower half.
        const bool above = anchor.center().y() > available.center().y();
        place = QPoint(anchor.center().x() - width() / 2, above ? anchor.top() - height() : anchor.bottom());
    } else {
        place = QPoint(available.right() - width() - screenMargin, available.top() + screenMargin);
    }
    // The max keeps clamp's upper bound not below its lower one when the tip is wider than the
    // area; with left 0, right 1919 and width 320, x ends within 0–1599.
    place.setX(std::clamp(place.x(), available.left(), std::max(available.left(), available.right() - width())));
    place.setY(std::clamp(place.y(), available.top(), std::max(available.top(), available.bottom() - height())));
    move(place);
    show();
}

TrayIconTipHelper::TrayIconTipHelper(QSystemTrayIcon *statusItem, QObject *parent)
    : QObject(parent)
    , m_statusItem(statusItem)
    , m_trayAvailable([] { return QSystemTrayIcon::isSystemTrayAvailable(); })
{
    connect(&SettingsController::shared(), &SettingsController::settingChanged, this, [this](const QString &key) {
        if (key == QLatin1String("numberOfEditorCloses"))
            editorClosesChanged();
    });
}

TrayIconTipHelper::~TrayIconTipHelper()
{
    if (TrayIconTip *tip = m_tip.data())
        tip->close();
}

TrayIconTip *TrayIconTipHelper::shownTip() const
{
    TrayIconTip *tip = m_tip.data();
    return tip && tip->isVisible() ? tip : nullptr;
}

void TrayIconTipHelper::editorClosesChanged()
{
    if (SettingsController::shared().numberOfEditorCloses() >= editorClosesLimit)
        return;
    // Stays true afterwards, so showTip's first condition no longer blocks.
    m_showTipIfNeeded = true;
    showTip();
}

void TrayIconTipHelper::showTip()
{
    // Without a tray there is no icon to point at.
    if (!m_showTipIfNeeded || TrayIconTip::isInvalidated() || !m_statusItem || shownTip() || !m_trayAvailable())
        return;
    // Made without a parent: a top-level window owned by its delete-on-close, which the helper's
    // destructor triggers.
    auto *tip = new TrayIconTip;
    m_tip = tip;
    tip->showNear(m_statusItem->geometry());
}
