/*
 * Builds the about view in two columns. The leading column holds an image and a hidden rate link;
 * the trailing column holds two title lines, a stack with the app and developer descriptions, and
 * a row of link buttons. A click on the image column or the title block flips between the app side
 * and the developer side. That flip runs showSide, which sets the image, titles, description page
 * and rate text, and then fillLinkRow rebuilds the buttons and fades them in. The model's
 * rate-button signal also reruns showSide. The image fades in shortly after the view is first
 * shown.
 */
#include "about/AboutView.h"

#include "about/AboutStrings.h"
#include "about/AboutViewModel.h"
#include "about/AppDescription.h"
#include "about/DocumentWindow.h"
#include "shell/NamedAssets.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kMinimumWidth = 750;
constexpr int kMinimumHeight = 300;
constexpr int kVerticalMargin = 20;
constexpr int kLeadingColumnWidth = 232;
constexpr int kAppIconSide = 210;
constexpr int kPortraitSide = 190;
constexpr int kPortraitRing = 4;
constexpr int kAppearDelayMs = 250;
constexpr int kLinkFadeInDelayMs = 550;
constexpr int kFadeMs = 250;

QPixmap portrait(qreal ratio)
{
    // The pixmap covers the portrait plus the ring on each side: 190 + 2 × 4 = 198 logical pixels.
    const int side = kPortraitSide + 2 * kPortraitRing;
    // The pixmap's physical size is scaled by the ratio, for example 396 at ratio 2. It is marked
    // with that ratio so it still draws at 198 logical pixels and stays sharp.
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    // This white disc fills the whole pixmap; only its outer 4-pixel band stays visible, as the
    // ring, once the portrait is painted inside it.
    painter.drawEllipse(QRectF(0, 0, side, side));
    QPainterPath circle;
    circle.addEllipse(QRectF(kPortraitRing, kPortraitRing, kPortraitSide, kPortraitSide));
    // Clipping to the inner circle keeps the painted image round, whatever its own shape.
    painter.setClipPath(circle);
    QIcon(QStringLiteral(":/AboutView/portrait.svg"))
        .paint(&painter, QRect(kPortraitRing, kPortraitRing, kPortraitSide, kPortraitSide));
    return pixmap;
}

QLabel *makeTitleLine(QWidget *parent, bool secondary)
{
    auto *label = new QLabel(parent);
    QFont font = label->font();
    // The name is the heading; the line under it ("by …", "creator of …")
    // reads as its subtitle, not as a second heading.
    font.setPointSizeF(font.pointSizeF() * (secondary ? 1.3 : 2.2));
    font.setBold(!secondary);
    label->setFont(font);
    if (secondary)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QLabel *makeCallout(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

AboutView::AboutView(AboutViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_leadingColumn(new QWidget(this))
    , m_image(new QLabel(m_leadingColumn))
    , m_rateLink(new QLabel(m_leadingColumn))
    , m_firstLine(makeTitleLine(this, false))
    , m_secondLine(makeTitleLine(this, true))
    , m_descriptions(new QStackedWidget(this))
    , m_linkRow(new QWidget(this))
    , m_licenseWC(DocumentWindow::makeDocumentWindowController(QStringLiteral("License Agreement"),
                                                               AboutStrings::text("License Agreement")))
    , m_acknowledgmentsWC(DocumentWindow::makeDocumentWindowController(QStringLiteral("Acknowledgments"),
                                                                       AboutStrings::text("Acknowledgments")))
{
    setFocusPolicy(Qt::NoFocus);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    // Each document window keeps its own window flags, so it stays a separate window. The view now
    // owns it as a child object and deletes it along with itself.
    m_licenseWC->setParent(this, m_licenseWC->windowFlags());
    m_acknowledgmentsWC->setParent(this, m_acknowledgmentsWC->windowFlags());

    m_leadingColumn->setFixedWidth(kLeadingColumnWidth);
    m_leadingColumn->setCursor(Qt::PointingHandCursor);
    // eventFilter handles this column's clicks and hovers, and the title block's clicks, below.
    m_leadingColumn->installEventFilter(this);
    m_image->setAlignment(Qt::AlignCenter);
    auto *imageEffect = new QGraphicsOpacityEffect(m_image);
    // The image starts fully transparent; showEvent fades it in.
    imageEffect->setOpacity(0);
    m_image->setGraphicsEffect(imageEffect);
    m_rateLink->setAlignment(Qt::AlignCenter);
    m_rateLink->setVisible(false);
    auto *leading = new QVBoxLayout(m_leadingColumn);
    leading->setContentsMargins(0, 0, 0, 0);
    leading->addStretch();
    leading->addWidget(m_image);
    leading->addWidget(m_rateLink);
    leading->addStretch();

    auto *titleBlock = new QWidget(this);
    titleBlock->setCursor(Qt::PointingHandCursor);
    titleBlock->installEventFilter(this);
    auto *titles = new QVBoxLayout(titleBlock);
    titles->setContentsMargins(0, 0, 0, 0);
    titles->addWidget(m_firstLine);
    titles->addWidget(m_secondLine);

    m_descriptions->addWidget(makeAppDescription());
    m_descriptions->addWidget(makeDeveloperDescription());

    auto *links = new QHBoxLayout(m_linkRow);
    links->setSpacing(20);
    links->setContentsMargins(0, 8, 0, 8);
    // fillLinkRow casts this effect back to QGraphicsOpacityEffect, so it has to be set here
    // before the first showSide.
    m_linkRow->setGraphicsEffect(new QGraphicsOpacityEffect(m_linkRow));

    auto *trailing = new QVBoxLayout();
    trailing->setContentsMargins(0, 0, 20, 0);
    trailing->addWidget(titleBlock);
    trailing->addWidget(m_descriptions);
    trailing->addStretch();
    trailing->addWidget(m_linkRow, 0, Qt::AlignLeft);

    auto *columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, kVerticalMargin, 0, kVerticalMargin);
    columns->addWidget(m_leadingColumn, 0, Qt::AlignTop);
    columns->addLayout(trailing, 1);

    connect(&m_model, &AboutViewModel::showAppStoreRateButtonChanged, this, &AboutView::showSide);
    // Builds the current side once at construction, so titles, image and links are filled before
    // the view is first shown.
    showSide();
}

QWidget *AboutView::makeAppDescription()
{
    const AppDescription app = AppDescription::current();
    auto *page = new QWidget(m_descriptions);
    auto *lines = new QVBoxLayout(page);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    auto *version = makeCallout(app.versionLine(), page);
    version->setObjectName(QStringLiteral("aboutVersionLine"));
    QFont bold = version->font();
    bold.setBold(true);
    version->setFont(bold);
    lines->addWidget(version);
    lines->addWidget(makeCallout(app.copyright(), page));
    lines->addSpacing(8);
    lines->addWidget(makeCallout(AboutStrings::text("SHOUTOUT"), page));
    // extraInfo and appIconCreator are optional; each block, with its spacing, is added only when
    // the model has that value.
    if (m_model.extraInfo()) {
        lines->addSpacing(8);
        lines->addWidget(makeCallout(*m_model.extraInfo(), page));
    }
    if (m_model.appIconCreator()) {
        const QString credit = AboutStrings::text("The app icon has been designed by %@.")
                                   .replace(QStringLiteral("%@"), *m_model.appIconCreator());
        auto *label = makeCallout(credit, page);
        // With a URL, the credit becomes a link. The URL is fully encoded and the credit is
        // HTML-escaped so that neither can break the anchor markup.
        if (m_model.appIconCreatorURL()) {
            label->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                               .arg(m_model.appIconCreatorURL()->toString(QUrl::FullyEncoded), credit.toHtmlEscaped()));
            label->setOpenExternalLinks(true);
        }
        lines->addSpacing(8);
        lines->addWidget(label);
    }
    return page;
}

QWidget *AboutView::makeDeveloperDescription()
{
    auto *label = makeCallout(QString(), m_descriptions);
    // Markdown where it parses; QTextDocument shows anything else as its text.
    QTextDocument markdown;
    markdown.setMarkdown(m_model.developerDescription());
    // The label receives the converted HTML rather than the Markdown, marked as rich text, so any
    // links in it open in the browser.
    label->setText(markdown.toHtml());
    label->setTextFormat(Qt::RichText);
    label->setOpenExternalLinks(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QList<QPushButton *> AboutView::linkButtons() const
{
    return m_linkRow->findChildren<QPushButton *>();
}

void AboutView::addLink(const QString &text, const std::function<void()> &action)
{
    auto *button = new QPushButton(text, m_linkRow);
    // The view is the connection's context, so the action is disconnected once the view is
    // destroyed.
    connect(button, &QPushButton::clicked, this, action);
    m_linkRow->layout()->addWidget(button);
}

void AboutView::fillLinkRow()
{
    // Deleting the old buttons first means each refill shows only the current side's buttons. A
    // deleted widget also drops out of the row's layout.
    qDeleteAll(m_linkRow->findChildren<QPushButton *>());
    auto show = [](QWidget *window) {
        window->show();
        window->raise();
        window->activateWindow();
    };
    // The app side offers acknowledgments, the licence, and the website when the product page is
    // valid. The developer side offers the developer's site when it is valid, and a rate link when
    // the model shows rate links.
    if (!m_showAboutDeveloper) {
        addLink(AboutStrings::text("Acknowledgments"), [this, show] { show(m_acknowledgmentsWC); });
        addLink(AboutStrings::text("License Agreement"), [this, show] { show(m_licenseWC); });
        if (m_model.productPageURL().isValid())
            addLink(AboutStrings::text("Visit website"),
                    [this] { QDesktopServices::openUrl(m_model.productPageURL()); });
    } else {
        if (m_model.developerWebsiteURL().isValid())
            addLink(AboutStrings::text("More of my apps"),
                    [this] { QDesktopServices::openUrl(m_model.developerWebsiteURL()); });
        if (m_model.showsRateLinks())
            addLink(AboutStrings::text("Rate this app"), [this] { QDesktopServices::openUrl(*m_model.rateURL()); });
    }
    // The row fades in a moment after the flip.
    auto *effect = static_cast<QGraphicsOpacityEffect *>(m_linkRow->graphicsEffect());
    // Each refill resets the row to transparent. 550 ms later a 250 ms fade to full opacity
    // starts. The timer's context and the animation's parent are the effect, so neither outlives
    // it.
    effect->setOpacity(0);
    QTimer::singleShot(kLinkFadeInDelayMs, effect, [effect] {
        auto *fade = new QPropertyAnimation(effect, "opacity", effect);
        fade->setDuration(kFadeMs);
        fade->setEndValue(1.0);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

void AboutView::showSide()
{
    const QString appName = AppDescription::current().displayName();
    if (m_showAboutDeveloper) {
        // The portrait is drawn again on each flip, at the view's current device pixel ratio.
        m_image->setPixmap(portrait(devicePixelRatioF()));
        // The margins subtract the ring, giving 21 − 4 = 17 on each side. With the 198 portrait
        // that totals 232, the column's fixed width.
        m_image->setContentsMargins(21 - kPortraitRing, 21 - kPortraitRing, 21 - kPortraitRing, 21 - kPortraitRing);
        m_firstLine->setText(m_model.developerName());
        m_secondLine->setText(AboutStrings::text("creator of ") + appName);
    } else {
        m_image->setPixmap(NamedImages::appIcon().pixmap(kAppIconSide, kAppIconSide));
        // The app icon fills the column the same way: 210 + 2 × 11 = 232.
        m_image->setContentsMargins(11, 11, 11, 11);
        m_firstLine->setText(appName);
        m_secondLine->setText(AboutStrings::text("by ") + m_model.developerName());
    }
    // Page 0 is the app description and page 1 the developer's, in the order the constructor added
    // them.
    m_descriptions->setCurrentIndex(m_showAboutDeveloper ? 1 : 0);
    if (m_model.showsRateLinks())
        m_rateLink->setText(
            AboutStrings::text("Please rate this app %@").replace(QStringLiteral("%@"), QStringLiteral("🙂")));
    // The rate link is hidden at every flip; hovering the image column on the app side shows it
    // again.
    m_rateLink->setVisible(false);
    fillLinkRow();
}

void AboutView::toggleSide()
{
    m_showAboutDeveloper = !m_showAboutDeveloper;
    showSide();
}

void AboutView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The flag is set only when the delayed fade fires. After that, later shows skip the fade.
    if (m_isVisable)
        return;
    // The image settles into view a moment after the window first appears.
    QTimer::singleShot(kAppearDelayMs, this, [this] {
        m_isVisable = true;
        auto *fade = new QPropertyAnimation(m_image->graphicsEffect(), "opacity", m_image);
        // The image fades in over 500 ms; OutBack easing overshoots its end value before settling
        // on it.
        fade->setDuration(kFadeMs * 2);
        fade->setEndValue(1.0);
        fade->setEasingCurve(QEasingCurve::OutBack);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

bool AboutView::eventFilter(QObject *watched, QEvent *event)
{
    // The press is taken too, so that it does not start moving the window.
    if (event->type() == QEvent::MouseButtonPress)
        return true;
    // A release on either watched widget, the image column or the title block, flips the side and
    // is consumed.
    if (event->type() == QEvent::MouseButtonRelease) {
        toggleSide();
        return true;
    }
    // Enter and Leave toggle the rate link and still go on to the base filter. The link shows only
    // while the pointer is over the image column, on the app side, with rate links on.
    if (watched == m_leadingColumn && !m_showAboutDeveloper && m_model.showsRateLinks()
        && (event->type() == QEvent::Enter || event->type() == QEvent::Leave))
        m_rateLink->setVisible(event->type() == QEvent::Enter);
    return QWidget::eventFilter(watched, event);
}
