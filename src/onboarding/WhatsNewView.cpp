/*
 * Shows the feature list as a scroll area holding a centred column of FeatureView rows, one per
 * kFeatures entry, each with its symbol tinted in the accent colour. On its first show each row
 * bounces its symbol after its own delay times a process-wide scale, so the rows bounce 250 ms
 * apart at the default scale. restartRows replaces the rows with fresh ones so the bounces play
 * again, while the guide link sits in a fixed band below the viewport.
 */
#include "onboarding/WhatsNewView.h"

#include "onboarding/OnboardingLinks.h"
#include "shell/NamedAssets.h"

#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kSymbolSide = 28;
constexpr int kSymbolColumnWidth = 36;
constexpr int kBounceHeight = 8;
constexpr int kBounceMs = 180;
constexpr int kBandHeight = 50;
constexpr int kCompactWidth = 420;
constexpr int kCompactSpacing = 15;
constexpr int kRegularSpacing = 30;

// Multiplier on every row's delay; setEffectDelayScaleForTesting sets it for the whole process,
// and 0 makes the rows bounce at once.
double &effectDelayScale()
{
    static double scale = 1.0;
    return scale;
}

struct Feature {
    const char *title;
    const char *description;
    const char *symbol;
    int effectDelayMs;
};

// There is no cloud sync on this system, so it is not offered as a feature.
constexpr Feature kFeatures[] = {
    {QT_TRANSLATE_NOOP("WhatsNewView", "Snippet Collection"),
     QT_TRANSLATE_NOOP("WhatsNewView",
                       "Collect and organize your frequently used phrases and snippets, and access "
                       "them instantly using shortcuts or the system tray."),
     "feature-collection", 500},
    {QT_TRANSLATE_NOOP("WhatsNewView", "Macros"),
     QT_TRANSLATE_NOOP("WhatsNewView",
                       "Customize your snippets and automate repetitive tasks with macros that insert "
                       "fields, dates, clipboard content and other dynamic content automatically."),
     "feature-macros", 750},
    {QT_TRANSLATE_NOOP("WhatsNewView", "Snippet Types"),
     QT_TRANSLATE_NOOP("WhatsNewView",
                       "Different snippet types — such as formatted text, code, or images — help you "
                       "organize your content the way you prefer. You can also use JavaScript to "
                       "generate dynamic results by executing custom code."),
     "feature-types", 1000},
    {QT_TRANSLATE_NOOP("WhatsNewView", "Smart Snippets"),
     QT_TRANSLATE_NOOP("WhatsNewView",
                       "Smart Snippets turn your snippet’s text into a prompt and use AI to generate "
                       "a response."),
     "feature-smart", 1250},
};

// The symbol in the accent colour, drawn from our own monochrome SVG.
QIcon tinted(const char *name)
{
    const QIcon source(QStringLiteral(":/onboarding/icons/%1.svg").arg(QLatin1String(name)));
    // Renders at twice the symbol side, 56 px, and SourceIn keeps the SVG's coverage while
    // replacing its colours with the accent colour.
    QPixmap pixmap = source.pixmap(kSymbolSide * 2, kSymbolSide * 2);
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), NamedColors::accentColor());
    painter.end();
    return QIcon(pixmap);
}

} // namespace

FeatureView::FeatureView(const QString &title, const QString &description, const QIcon &symbol, int effectDelayMs,
                         QWidget *parent)
    : QWidget(parent)
    , m_symbol(new QLabel(this))
    , m_effectDelayMs(effectDelayMs)
{
    m_symbol->setPixmap(symbol.pixmap(kSymbolSide, kSymbolSide));
    m_symbol->setFixedWidth(kSymbolColumnWidth);
    m_symbol->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The top margin reserves the bounce height, so lifting the symbol moves space from above it
    // to below without changing the row's height.
    m_symbol->setContentsMargins(0, kBounceHeight, 0, 0);

    auto *titleLabel = new QLabel(title, this);
    QFont title3 = font();
    title3.setPointSizeF(title3.pointSizeF() * 1.25);
    titleLabel->setFont(title3);
    auto *descriptionLabel = new QLabel(description, this);
    descriptionLabel->setWordWrap(true);
    descriptionLabel->setForegroundRole(QPalette::PlaceholderText);

    auto *texts = new QVBoxLayout();
    texts->addWidget(titleLabel);
    texts->addWidget(descriptionLabel);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_symbol, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    setAccessibleName(title + QLatin1Char('\n') + description);
}

void FeatureView::setSymbolLift(int lift)
{
    m_lift = lift;
    // A lift of 8 gives margins of 0 above and 8 below, a lift of 0 gives 8 and 0; their sum stays
    // 8.
    m_symbol->setContentsMargins(0, kBounceHeight - lift, 0, lift);
}

void FeatureView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // After its first show a row does not schedule another bounce here; a new bounce needs a new
    // row from restartRows.
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(static_cast<int>(m_effectDelayMs * effectDelayScale()), this, &FeatureView::bounce);
}

void FeatureView::bounce()
{
    ++m_bounces;
    // Up to 8 over 180 ms and back to 0 with a bouncing ease, 360 ms in all; the group belongs to
    // the row and deletes itself when done.
    auto *bounce = new QSequentialAnimationGroup(this);
    auto *up = new QPropertyAnimation(this, "symbolLift", bounce);
    up->setDuration(kBounceMs);
    up->setEndValue(kBounceHeight);
    up->setEasingCurve(QEasingCurve::OutQuad);
    auto *down = new QPropertyAnimation(this, "symbolLift", bounce);
    down->setDuration(kBounceMs);
    down->setEndValue(0);
    down->setEasingCurve(QEasingCurve::OutBounce);
    bounce->addAnimation(up);
    bounce->addAnimation(down);
    bounce->start(QAbstractAnimation::DeleteWhenStopped);
}

WhatsNewView::WhatsNewView(QWidget *parent)
    : QScrollArea(parent)
    , m_stack(new QWidget(this))
    , m_guideLink(Onboarding::makeGuideLink(tr("Complete feature list"), QStringLiteral("Features"), this))
{
    setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, and with no horizontal scroll bar the descriptions
    // wrap instead of widening the rows.
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Bands of space above and below the rows, which never scroll under them;
    // the link to the complete list stands in the lower one, always in view.
    setViewportMargins(0, kBandHeight, 0, kBandHeight);
    viewport()->setBackgroundRole(QPalette::Base);
    m_stack->setBackgroundRole(QPalette::Base);
    setWidget(m_stack);
    restartRows();
}

void WhatsNewView::setEffectDelayScaleForTesting(double scale)
{
    effectDelayScale() = scale;
}

void WhatsNewView::restartRows()
{
    // The old layout is deleted first so that a new one can be installed on m_stack; deleting the
    // limited container takes its rows with it.
    delete m_stack->layout();
    qDeleteAll(m_stack->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    m_rows.clear();

    auto *centring = new QHBoxLayout(m_stack);
    auto *column = new QVBoxLayout();
    // The stretches on both sides centre the column, limited caps its width at kMaximumWidth, and
    // the stretch under it keeps the rows at the top.
    centring->addStretch();
    centring->addLayout(column, 1);
    centring->addStretch();
    auto *limited = new QWidget(m_stack);
    limited->setMaximumWidth(kMaximumWidth);
    column->addWidget(limited);
    column->addStretch();
    auto *stack = new QVBoxLayout(limited);
    for (const Feature &feature : kFeatures) {
        auto *row = new FeatureView(tr(feature.title), tr(feature.description), tinted(feature.symbol),
                                    feature.effectDelayMs, limited);
        stack->addWidget(row);
        m_rows.append(row);
    }
    updateSpacing();
}

void WhatsNewView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    m_guideLink->setGeometry(0, height() - kBandHeight, viewport()->width(), kBandHeight);
    updateSpacing();
}

void WhatsNewView::updateSpacing()
{
    // The rows' parent is the limited container built in restartRows; with no rows there is
    // nothing to space. At 400 px wide the rows are 15 px apart, from 420 px on 30.
    const auto *limited = m_rows.isEmpty() ? nullptr : m_rows.first()->parentWidget();
    if (limited && limited->layout())
        static_cast<QVBoxLayout *>(limited->layout())
            ->setSpacing(width() < kCompactWidth ? kCompactSpacing : kRegularSpacing);
}
