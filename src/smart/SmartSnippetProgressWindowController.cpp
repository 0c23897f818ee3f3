/*
 * Builds a frameless, always-on-top progress window whose content, SmartProgressView, follows the
 * shared AI controller. Its background animates while a snippet is generated, and an error message
 * replaces the waiting line with the failure and, for a wrong key or disabled snippets, a link to
 * the settings. The controller singleton creates the window lazily on the first call to window(),
 * view() or showWindow(). It hides rather than destroys the window between generations and deletes
 * it when the application is about to quit. Closing from the view marks the generation cancelled
 * before it emits closedByUser and hides the window.
 */
#include "smart/SmartSnippetProgressWindowController.h"

#include "platform/SharedInstance.h"
#include "platform/UserDefaults.h"
#include "shell/ApplicationActivation.h"
#include "shell/NamedAssets.h"
#include "shell/WindowsAndViewsManager.h"
#include "smart/AnimatedSmartSnippetBackgroundView.h"
#include "smart/GenerationGradient.h"
#include "smart/SmartSnippetsAIController.h"
#include "store/SettingsController.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Gap between the view's edge and the painted panel; the background, the panel and the window mask
// are all derived from it.
constexpr int kInset = 3;
constexpr qreal kCornerRadius = 8;
// Caps the error label's width, so a long message wraps instead of widening the window, which has
// a fixed size constraint.
constexpr int kMaximumErrorWidth = 500;
constexpr int kMaximumErrorLines = 43;
// Written under SettingTabSelection when a failure leads to the settings.
constexpr int kSmartSnippetsTab = 5;
// Looked for case-sensitively anywhere in an error message to tell a rejected key from other
// failures.
const char *const kWrongKeyMark = "Incorrect API key";

// "Please wait. Generating Snippet text…" painted with the brand gradient.
class GradientLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The gradient spans the contents rectangle, the same rectangle the text is aligned in.
        painter.setPen(QPen(QBrush(generationTextGradient(contentsRect())), 1));
        painter.setFont(font());
        painter.drawText(contentsRect(), static_cast<int>(alignment()), text());
    }
};

} // namespace

// ---- The view ----

SmartProgressView::SmartProgressView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SmartProgressView"));
    setAttribute(Qt::WA_Hover);
    SmartSnippetsAIController &controller = SmartSnippetsAIController::shared();

    m_background = new AnimatedSmartSnippetBackgroundView(this);
    // Takes the controller's current state first and then follows its signal directly, so the
    // animation runs while a generation is in progress.
    m_background->setIsAnimating(controller.isGeneratingSnippet());
    connect(&controller, &SmartSnippetsAIController::isGeneratingSnippetChanged, m_background,
            &AnimatedSmartSnippetBackgroundView::setIsAnimating);

    auto *layout = new QVBoxLayout(this);
    // The content sits 10 px inside the panel, which itself lies kInset inside the view: 13 px on
    // every side.
    layout->setContentsMargins(10 + kInset, 10 + kInset, 10 + kInset, 10 + kInset);
    auto *header = new QHBoxLayout();
    m_closeButton = new QToolButton(this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setAutoRaise(true);
    m_closeButton->setToolTip(tr("Close"));
    m_closeButton->setAccessibleName(tr("Close"));
    m_closeButton->setIcon(
        QIcon::fromTheme(QStringLiteral("window-close"), style()->standardIcon(QStyle::SP_TitleBarCloseButton)));
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    // Invisible until the pointer comes near, but always clickable.
    m_closeOpacity = new QGraphicsOpacityEffect(m_closeButton);
    m_closeOpacity->setOpacity(0);
    m_closeButton->setGraphicsEffect(m_closeOpacity);
    // Goes to this view's close(), which also cancels the generation, not to QWidget::close.
    connect(m_closeButton, &QToolButton::clicked, this, &SmartProgressView::close);
    header->addWidget(m_closeButton);
    header->addStretch();
    auto *icon = new QLabel(this);
    icon->setPixmap(NamedImages::appIcon().pixmap(18, 18));
    header->addWidget(icon);
    auto *title = new QLabel(tr("Smart Snippet"), this);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    header->addWidget(title);
    header->addStretch();
    // Balances the close button, so the title sits in the middle.
    header->addSpacing(m_closeButton->sizeHint().width());
    layout->addLayout(header);

    // Shown only while there is no error message; errorMessageChanged shows either this line or
    // m_errorRow.
    m_statusLine = new GradientLabel(tr("Please wait. Generating Snippet text\u2026"), this);
    m_statusLine->setObjectName(QStringLiteral("statusLine"));
    QFont medium = m_statusLine->font();
    medium.setWeight(QFont::Medium);
    m_statusLine->setFont(medium);
    m_statusLine->setAlignment(Qt::AlignCenter);
    m_statusLine->setContentsMargins(8, 0, 8, 8);
    layout->addWidget(m_statusLine);

    m_errorRow = new QWidget(this);
    auto *errorLayout = new QVBoxLayout(m_errorRow);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    auto *errorLine = new QHBoxLayout();
    auto *warning = new QLabel(m_errorRow);
    warning->setPixmap(
        QIcon::fromTheme(QStringLiteral("dialog-warning"), style()->standardIcon(QStyle::SP_MessageBoxWarning))
            .pixmap(18, 18));
    warning->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    errorLine->addWidget(warning, 0, Qt::AlignTop);
    m_errorLabel = new QLabel(m_errorRow);
    m_errorLabel->setObjectName(QStringLiteral("errorLabel"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setTextFormat(Qt::PlainText);
    // With no text interaction, a click on the message passes on to mousePressEvent and closes the
    // view like a click anywhere else.
    m_errorLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    m_errorLabel->setMaximumWidth(kMaximumErrorWidth);
    errorLine->addWidget(m_errorLabel, 1);
    errorLayout->addLayout(errorLine);
    // A link in the palette's link colour, light or dark.
    m_openSettings = new QLabel(QStringLiteral("<a href=\"settings\">%1</a>").arg(tr("Open Settings").toHtmlEscaped()),
                                m_errorRow);
    m_openSettings->setObjectName(QStringLiteral("openSettingsLink"));
    // The link is activated by mouse only; the handler ignores the href it is given.
    m_openSettings->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The user goes to the settings: this failure is done with. Closed
    // first, as closing may step the application aside.
    connect(m_openSettings, &QLabel::linkActivated, this, [this] {
        close();
        SmartSnippetProgressWindowController::shared().openSettings();
    });
    errorLayout->addWidget(m_openSettings, 0, Qt::AlignHCenter);
    layout->addWidget(m_errorRow);

    connect(&controller, &SmartSnippetsAIController::errorMessageChanged, this,
            &SmartProgressView::errorMessageChanged);
    // Run once, so a message set before this view existed is shown as well.
    errorMessageChanged();
}

bool SmartProgressView::isWrongKey(const QString &message)
{
    // Example: a message that contains the marker anywhere, even in the middle of a line, counts
    // as a wrong key.
    return message.contains(QLatin1String(kWrongKeyMark), Qt::CaseSensitive);
}

QString SmartProgressView::errorText(const QString &message)
{
    if (isWrongKey(message))
        return tr("The provided API key is incorrect.");
    // At most 43 lines of a long message.
    const QStringList lines = message.split(QLatin1Char('\n'));
    return lines.size() > kMaximumErrorLines ? lines.mid(0, kMaximumErrorLines).join(QLatin1Char('\n')) : message;
}

void SmartProgressView::errorMessageChanged()
{
    const std::optional<QString> &message = SmartSnippetsAIController::shared().errorMessage();
    // No message means the view is still waiting, so exactly one of the two rows is visible.
    m_statusLine->setVisible(!message);
    m_errorRow->setVisible(message.has_value());
    if (message) {
        m_errorLabel->setText(errorText(*message));
        // A wrong key, or smart snippets switched off: the way to the settings.
        const bool leadsToSettings = isWrongKey(*message) || !SmartSnippetsAIController::smartSnippetsEnabled();
        m_openSettings->setVisible(leadsToSettings);
        // The tab selection setting is written only when the link is offered.
        if (leadsToSettings)
            SettingsController::standardDefaults().setValue(QStringLiteral("SettingTabSelection"), kSmartSnippetsTab);
    }
    // Skipped while the view has no host window of its own; the host is resized because its layout
    // fixes its size to the content's.
    if (QWidget *host = window(); host && host != this) {
        host->adjustSize();
        if (message && host->isVisible()) {
            QApplication::beep();
            // The re-centring waits 1 ms on the event loop, after the resize has taken effect;
            // with the controller as context object, the call is dropped if the controller is
            // gone.
            QTimer::singleShot(1, &SmartSnippetProgressWindowController::shared(),
                               [] { SmartSnippetProgressWindowController::shared().centreWindow(); });
        }
    }
}

void SmartProgressView::close()
{
    // Cancelling first lets SmartGenerationButtons drop a result that still arrives.
    SmartSnippetsAIController::shared().setHasBeenCanceled(true);
    // A closed but existing editor window: the application goes back to the tray.
    const QWidget *editor = WindowsAndViewsManager::shared().editorWindow();
    if (editor && !editor->isVisible())
        ApplicationActivation::shared().hide();
    SmartSnippetProgressWindowController &controller = SmartSnippetProgressWindowController::shared();
    // Emitted before the window hides, so receivers still find it visible.
    Q_EMIT controller.closedByUser();
    controller.close();
}

void SmartProgressView::setHovering(bool hovering)
{
    m_isHovering = hovering;
    // Only the opacity changes, so the button keeps its place and stays clickable while invisible.
    m_closeOpacity->setOpacity(hovering ? 1 : 0);
}

void SmartProgressView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void SmartProgressView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void SmartProgressView::mousePressEvent(QMouseEvent *event)
{
    // Accepted, so the press does not propagate to the window.
    event->accept();
    // The link takes its click as the button comes up: its press closes nothing.
    if (childAt(event->position().toPoint()) == m_openSettings)
        return;
    close();
}

void SmartProgressView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The animated background fills the panel's area and is lowered beneath the header and the
    // text.
    m_background->setGeometry(rect().adjusted(kInset, kInset, -kInset, -kInset));
    m_background->lower();
    // Without a compositor a translucent window shows black corners: the
    // window takes the panel's rounded shape instead.
    QPainterPath panel;
    // One pixel larger than the painted panel on each side, so the 1.5 px edge stroke is not
    // clipped. Example: a 200 × 100 view paints its panel at (3, 3) sized 194 × 94 and masks (2,
    // 2) sized 196 × 96; the rounded corners become a polygon, because a QRegion has no curves.
    panel.addRoundedRect(QRectF(rect()).adjusted(kInset - 1, kInset - 1, 1 - kInset, 1 - kInset), kCornerRadius,
                         kCornerRadius);
    window()->setMask(QRegion(panel.toFillPolygon().toPolygon()));
}

void SmartProgressView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
    QColor fill = palette().color(QPalette::Window);
    // A fill at 90 % opacity over the translucent window, edged with the text colour at 25 %.
    fill.setAlphaF(0.9f);
    QColor edge = palette().color(QPalette::WindowText);
    edge.setAlphaF(0.25f);
    painter.setPen(QPen(edge, 1.5));
    painter.setBrush(fill);
    painter.drawRoundedRect(panel, kCornerRadius, kCornerRadius);
}

// ---- The window ----

SmartSnippetProgressWindowController &SmartSnippetProgressWindowController::shared()
{
    return SharedInstance<SmartSnippetProgressWindowController>::get();
}

void SmartSnippetProgressWindowController::resetForTesting()
{
    // Drops the shared instance, so the next shared() starts again without a window.
    SharedInstance<SmartSnippetProgressWindowController>::reset();
}

SmartSnippetProgressWindowController::~SmartSnippetProgressWindowController()
{
    // At exit the window went with the application already.
    if (QCoreApplication::instance())
        delete m_window;
}

void SmartSnippetProgressWindowController::ensureWindow()
{
    // The window is created once; every later call reuses it.
    if (m_window)
        return;
    // Above every window, without a frame, and without taking the keyboard
    // from the window the answer is typed into.
    auto *window = new QWidget(
        nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    window->setObjectName(QStringLiteral("SmartSnippetProgressWindow"));
    window->setWindowTitle(tr("Smart Snippet"));
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window takes the view's size hint as its fixed size, which is why adjustSize follows
    // each change of content.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *view = new SmartProgressView(window);
    layout->addWidget(view);
    m_window = window;
    m_view = view;
    // Its animations need the application: the window goes with it, not
    // with this controller, which outlives it at exit.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { delete m_window; });
    window->adjustSize();
    centreWindow();
}

QWidget *SmartSnippetProgressWindowController::window()
{
    // window() and view() create the window on demand; isWindowVisible does not, and reports false
    // before the first showing.
    ensureWindow();
    return m_window;
}

SmartProgressView *SmartSnippetProgressWindowController::view()
{
    ensureWindow();
    return m_view;
}

bool SmartSnippetProgressWindowController::isWindowVisible() const
{
    const QWidget *window = m_window.data();
    return window && window->isVisible();
}

void SmartSnippetProgressWindowController::showWindow()
{
    ensureWindow();
    QWidget *window = m_window.data();
    window->adjustSize();
    // Shown without activation (WA_ShowWithoutActivating) and raised above other windows, so the
    // keyboard stays where it was.
    window->show();
    window->raise();
}

void SmartSnippetProgressWindowController::close()
{
    // Hidden, not destroyed, so the next showWindow reuses the same view.
    if (QWidget *window = m_window.data())
        window->hide();
}

void SmartSnippetProgressWindowController::openSettings()
{
    // Does nothing until the application supplies the opener through setOpenSettings.
    if (m_openSettings)
        m_openSettings();
}

void SmartSnippetProgressWindowController::centreWindow()
{
    QWidget *window = m_window.data();
    // Centres on the primary screen's available area and does nothing before the window exists.
    // Example: an area centred at (960, 540) and a 300 × 120 window move the window to (810, 480).
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!window || !screen)
        return;
    window->adjustSize();
    window->move(screen->availableGeometry().center() - QPoint(window->width() / 2, window->height() / 2));
}
