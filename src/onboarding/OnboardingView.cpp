/*
 * Assembles the welcome window: a greeting title, the application icon beside a page title, one
 * visible page out of three, and a row of Back and Continue buttons. m_selection is the only page
 * state; back, advance and the keyboard shortcuts change it and call showSelection, which updates
 * titles, buttons, the icon's size and which page is visible. The icon's scaled entrance plays at
 * most once per process, tracked with function-local statics that tests can adjust.
 */
#include "onboarding/OnboardingView.h"

#include "onboarding/AppIconView.h"
#include "onboarding/OnboardingButton.h"
#include "onboarding/OnboardingSetupView.h"
#include "onboarding/WelcomeView.h"
#include "onboarding/WhatsNewView.h"
#include "shell/NamedAssets.h"
#include "store/SettingsController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// The feature symbols are compiled into this library; a static library's
// resources are registered by hand.
static void registerOnboardingResources()
{
    Q_INIT_RESOURCE(onboarding);
}

namespace {

constexpr int kGreetingPixelSize = 38;
constexpr int kLargeIconSide = 280;
constexpr int kSmallIconSide = 36;
constexpr int kLargeIconPadding = 40;
constexpr int kSmallIconPadding = 10;
constexpr qreal kEnlargedIconScale = 1.2;
constexpr int kEntranceStartMs = 50;
constexpr int kEntranceDoneMarkMs = 500;
constexpr int kIconResizeMs = 250;
constexpr int kStandardPadding = 16;
constexpr int kExtraIconPadding = 5;

// Process-wide flag, set half a second after the first entrance is scheduled so later windows show
// the icon at rest.
bool &animatedIcon()
{
    static bool animated = false;
    return animated;
}

// Delay before the entrance starts and its length, both in ms; setEntranceTimingForTesting
// overwrites them for the whole process.
int &entranceDelayMs()
{
    static int delay = 250;
    return delay;
}

int &entranceDurationMs()
{
    static int duration = 2000;
    return duration;
}

QString oneLineGreeting()
{
    return OnboardingView::tr("Welcome to Zorvan Scrivel");
}

QString twoLineGreeting()
{
    return OnboardingView::tr("Welcome to\nZorvan Scrivel");
}

} // namespace

OnboardingView::OnboardingView(OnboardingScreen onboardingSelection, bool scaledIcon, QWidget *parent)
    : QWidget(parent)
    , m_selection(onboardingSelection)
    , m_scaledIcon(scaledIcon)
    , m_titleBlock(new QWidget(this))
    , m_greeting(new QLabel(m_titleBlock))
    , m_icon(new AppIconView(NamedImages::renderedAppIcon(), this))
    , m_pageTitle(new QLabel(this))
    , m_whatsNew(new WhatsNewView(this))
    , m_back(new OnboardingButton(tr("Back"), NamedColors::disabledColor(), NamedColors::darkerDisabledColor(),
                                  palette().color(QPalette::WindowText), this))
    , m_next(new OnboardingButton(tr("Continue"), NamedColors::accentColor(), NamedColors::darkerAccentColor(),
                                  Qt::white, this))
    , m_leadingSpace(new QWidget(this))
    , m_trailingSpace(new QWidget(this))
{
    registerOnboardingResources();
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);

    QFont greetingFont = font();
    greetingFont.setPixelSize(kGreetingPixelSize);
    greetingFont.setWeight(QFont::DemiBold);
    m_greeting->setFont(greetingFont);
    m_greeting->setAlignment(Qt::AlignCenter);
    auto *subtitle = new QLabel(tr("Boost your typing!"), m_titleBlock);
    QFont subtitleFont = font();
    subtitleFont.setPointSizeF(subtitleFont.pointSizeF() * 1.6);
    subtitle->setFont(subtitleFont);
    subtitle->setForegroundRole(QPalette::PlaceholderText);
    subtitle->setAlignment(Qt::AlignCenter);
    auto *titleLayout = new QVBoxLayout(m_titleBlock);
    titleLayout->setContentsMargins(kStandardPadding, kStandardPadding, kStandardPadding, 0);
    titleLayout->addWidget(m_greeting);
    titleLayout->addWidget(subtitle);

    QFont pageTitleFont = font();
    pageTitleFont.setPixelSize(kGreetingPixelSize);
    m_pageTitle->setFont(pageTitleFont);
    auto *header = new QHBoxLayout();
    header->addStretch();
    header->addWidget(m_icon);
    header->addWidget(m_pageTitle);
    header->addStretch();

    // One page at a time; the others are hidden, so only the page shown
    // takes room in the column.
    m_pages = {new WelcomeView(this), m_whatsNew, new OnboardingSetupView(SettingsController::shared(), this)};

    QFont nextFont = m_next->font();
    nextFont.setBold(true);
    m_next->setFont(nextFont);
    auto *buttons = new QHBoxLayout();
    buttons->setContentsMargins(kStandardPadding, 0, kStandardPadding, kStandardPadding);
    // On the first page the single button stands in the middle, between two
    // equal spaces; on the others Back leads and the button ends the row.
    buttons->addWidget(m_back);
    buttons->addWidget(m_leadingSpace, 1);
    buttons->addWidget(m_next);
    buttons->addWidget(m_trailingSpace, 1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_titleBlock);
    column->addLayout(header);
    // Each page has stretch 1 and hidden pages take no room, so the visible page absorbs the
    // height left between header and buttons.
    for (QWidget *page : m_pages)
        column->addWidget(page, 1);
    column->addLayout(buttons);

    connect(m_back, &QPushButton::clicked, this, &OnboardingView::back);
    // The same button finishes on the last page and advances on the others.
    connect(m_next, &QPushButton::clicked, this, [this] { advance(m_selection == OnboardingScreen::setup); });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut fires only while focus is in this view or one of its children.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (m_selection != OnboardingScreen::welcome)
            back();
    });
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *enter = new QShortcut(QKeySequence(key), this);
        enter->setContext(Qt::WidgetWithChildrenShortcut);
        // Return and Enter click the right-hand button, so they take the same path as the mouse,
        // finishing on the last page.
        connect(enter, &QShortcut::activated, m_next, &QPushButton::click);
    }

    // Before the first entrance in this process the icon starts at 1.2 times its size and
    // invisible; startIconEntrance brings both back to 1.
    if (m_scaledIcon && !animatedIcon()) {
        m_icon->setScale(kEnlargedIconScale);
        m_icon->setIconOpacity(0);
    }
    showSelection();
}

bool OnboardingView::hasAnimatedIcon()
{
    return animatedIcon();
}

void OnboardingView::setEntranceTimingForTesting(int delayMs, int durationMs)
{
    entranceDelayMs() = delayMs;
    entranceDurationMs() = durationMs;
}

void OnboardingView::back()
{
    m_selection = Onboarding::previous(m_selection);
    showSelection();
}

void OnboardingView::advance(bool finish)
{
    if (!finish) {
        m_selection = Onboarding::next(m_selection);
        showSelection();
        return;
    }
    SettingsController::shared().setWelcomeViewHasBeenShown(true);
    window()->close();
}

void OnboardingView::showSelection()
{
    const bool welcome = m_selection == OnboardingScreen::welcome;
    m_titleBlock->setVisible(welcome);
    m_pageTitle->setVisible(!welcome);
    m_pageTitle->setText(Onboarding::title(m_selection));
    m_back->setVisible(!welcome);
    m_trailingSpace->setVisible(welcome);
    m_next->setText(m_selection == OnboardingScreen::setup ? tr("Finish") : tr("Continue"));
    // The label's width changes between Continue and Finish, so the layout must ask for the new
    // size hint.
    m_next->updateGeometry();

    m_icon->setPadding(welcome ? kLargeIconPadding : kSmallIconPadding);
    const int side = welcome ? largeIconSide() : kSmallIconSide;
    // While hidden, the side is set directly so the first shown frame has the right size; once
    // visible, the change animates over 250 ms from the current side.
    if (isVisible()) {
        auto *resize = new QPropertyAnimation(m_icon, "iconSide", m_icon);
        resize->setDuration(kIconResizeMs);
        resize->setEndValue(side);
        resize->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        m_icon->setIconSide(side);
    }

    // Pages sit in m_pages in enum order, so the page at index m_selection is the only one shown.
    for (int index = 0; index < m_pages.size(); ++index)
        m_pages[index]->setVisible(index == static_cast<int>(m_selection));
    // The features come alive each time their page is entered.
    if (m_selection == OnboardingScreen::whatsNew)
        m_whatsNew->restartRows();
    fitGreeting();
}

void OnboardingView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only a window opening on the first page with a scaled icon plays the entrance, 50 ms after
    // it is shown.
    if (m_scaledIcon && m_selection == OnboardingScreen::welcome)
        QTimer::singleShot(kEntranceStartMs, this, &OnboardingView::startIconEntrance);
}

void OnboardingView::startIconEntrance()
{
    // Cleared first so that showing the window again does not restart the entrance.
    m_scaledIcon = false;
    if (animatedIcon()) {
        m_icon->setScale(1);
        m_icon->setIconOpacity(1);
        return;
    }
    // Neither animation has a start value, so they run from the 1.2 scale and zero opacity set in
    // the constructor to 1.0 over entranceDurationMs.
    auto *entrance = new QParallelAnimationGroup(m_icon);
    for (const char *property : {"scale", "iconOpacity"}) {
        auto *animation = new QPropertyAnimation(m_icon, property, entrance);
        animation->setDuration(entranceDurationMs());
        animation->setEndValue(1.0);
        // A spring that settles with a slight overshoot.
        animation->setEasingCurve(QByteArray(property) == "scale" ? QEasingCurve::OutBack : QEasingCurve::OutCubic);
        entrance->addAnimation(animation);
    }
    // The group is the timer's context, so the delayed start is dropped if the icon and its group
    // are destroyed first.
    QTimer::singleShot(entranceDelayMs(), entrance,
                       [entrance] { entrance->start(QAbstractAnimation::DeleteWhenStopped); });
    // The flag is set 500 ms after scheduling, while the default 2000 ms animation is still
    // running, so a window opened after that shows the icon at rest.
    QTimer::singleShot(kEntranceDoneMarkMs, this, [] { animatedIcon() = true; });
}

void OnboardingView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitGreeting();
    if (m_selection == OnboardingScreen::welcome)
        m_icon->setIconSide(largeIconSide());
}

int OnboardingView::largeIconSide() const
{
    // At most its full size, less where the greeting, the page and the button
    // leave less room (a wide font puts the greeting on two lines).
    const int others = m_titleBlock->sizeHint().height() + m_pages[static_cast<int>(m_selection)]->sizeHint().height()
        + m_next->sizeHint().height() + 2 * kStandardPadding;
    const int room = height() - others - 2 * (kLargeIconPadding + kExtraIconPadding);
    return std::clamp(room, kSmallIconSide, kLargeIconSide);
}

void OnboardingView::fitGreeting()
{
    const int available = width() - 2 * kStandardPadding;
    // For a 480 px wide view the one-line greeting must measure at most 448 px in the 38 px
    // greeting font, or the two-line text is used.
    const bool fits = QFontMetrics(m_greeting->font()).horizontalAdvance(oneLineGreeting()) <= available;
    m_greeting->setText(fits ? oneLineGreeting() : twoLineGreeting());
}
