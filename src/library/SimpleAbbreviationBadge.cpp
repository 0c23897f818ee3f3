/*
 * Shows an abbreviation as a badge whose size and letter positions come from a
 * LetterByLetterLayout cache of per-unit sizes. measure() splits the text into characters when
 * wrapping, or keeps it whole when not, so the layout can only break it in wrapping mode. It then
 * records each unit's advance and height for the current font. The size hints, heightForWidth,
 * letterPositions and paintEvent all read that cache, so it must be rebuilt whenever the font
 * changes.
 */
#include "library/SimpleAbbreviationBadge.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

SimpleAbbreviationBadge::SimpleAbbreviationBadge(const QString &abbreviation, bool wrapLongText, QWidget *parent)
    : QWidget(parent)
    , m_abbreviation(abbreviation)
    , m_wrapLongText(wrapLongText)
{
    setObjectName(QStringLiteral("SimpleAbbreviationBadge"));
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 0.92);
    setFont(bold);
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Layouts ask heightForWidth only in wrapping mode, where a narrower width can add lines.
    policy.setHeightForWidth(wrapLongText);
    setSizePolicy(policy);
    measure();
}

void SimpleAbbreviationBadge::measure()
{
    const QFontMetricsF metrics(font());
    m_characters = LetterByLetterLayout::characters(m_abbreviation);
    // Kept whole, the abbreviation is a single unit that the layout cannot split; an empty
    // abbreviation gives no units at all.
    if (!m_wrapLongText)
        m_characters = m_abbreviation.isEmpty() ? QList<QString>() : QList<QString>{m_abbreviation};
    m_cache = LetterByLetterLayout::makeCache(m_characters, [&metrics](const QString &character) {
        return QSizeF(metrics.horizontalAdvance(character), metrics.height());
    });
    // The cached sizes change the hints, so the enclosing layout has to ask for them again.
    updateGeometry();
}

void SimpleAbbreviationBadge::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The cache holds widths measured with the old font, so it is rebuilt here.
    if (event->type() == QEvent::FontChange)
        measure();
}

qreal SimpleAbbreviationBadge::contentWidth(int width) const
{
    // Never negative: a width of 15 gives 15 - 10 - 8 = -3, which clamps to 0.
    return qMax<qreal>(0, width - kLeadingPadding - kTrailingPadding);
}

QSize SimpleAbbreviationBadge::sizeHint() const
{
    if (m_abbreviation.isEmpty())
        return {0, 0};
    const QSizeF content = LetterByLetterLayout::sizeThatFits(m_cache, std::nullopt);
    return QSizeF(content.width() + kLeadingPadding + kTrailingPadding, content.height() + kBottomPadding)
        .toSize()
        .grownBy({0, 0, 1, 0});
}

QSize SimpleAbbreviationBadge::minimumSizeHint() const
{
    if (m_abbreviation.isEmpty() || !m_wrapLongText)
        return sizeHint();
    // The widest letter, so that the badge can wrap down to one letter a line.
    qreal widest = 0;
    for (const qreal width : m_cache.letterWidths)
        widest = qMax(widest, width);
    // A widest letter of 9 gives a minimum width of 9 + 10 + 8 = 27.
    return QSize(int(std::ceil(widest + kLeadingPadding + kTrailingPadding)), heightForWidth(int(widest)));
}

bool SimpleAbbreviationBadge::hasHeightForWidth() const
{
    return m_wrapLongText;
}

int SimpleAbbreviationBadge::heightForWidth(int width) const
{
    if (m_abbreviation.isEmpty())
        return 0;
    const QSizeF content = LetterByLetterLayout::sizeThatFits(m_cache, contentWidth(width));
    return int(std::ceil(content.height() + kBottomPadding));
}

QList<std::optional<QPointF>> SimpleAbbreviationBadge::letterPositions(int width) const
{
    // Letters are placed after the leading padding, across the widget's full height.
    const QRectF bounds(kLeadingPadding, 0, contentWidth(width), height());
    return LetterByLetterLayout::placeSubviews(m_cache, bounds);
}

void SimpleAbbreviationBadge::paintEvent(QPaintEvent *)
{
    if (m_abbreviation.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // The faint background is inset from the leading edge, which is the right edge in
    // right-to-left layouts.
    QRectF background = QRectF(rect());
    if (rightToLeft)
        background.setRight(background.right() - kMaskInset);
    else
        background.setLeft(background.left() + kMaskInset);
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(0.1f);
    QPainterPath mask;
    mask.addRoundedRect(background, 4, 4);
    painter.fillPath(mask, fill);
    painter.setPen(palette().color(QPalette::WindowText));
    const QList<std::optional<QPointF>> positions = letterPositions(width());
    const qreal ascent = QFontMetricsF(font()).ascent();
    for (qsizetype index = 0; index < positions.size() && index < m_characters.size(); ++index) {
        if (!positions[index])
            continue;
        // The layout gives each letter's top-left corner, and drawText needs the baseline, so the
        // ascent is added.
        QPointF at = *positions[index] + QPointF(0, ascent);
        if (rightToLeft)
            at.setX(width() - at.x() - m_cache.letterWidths.value(m_characters[index]));
        painter.drawText(at, m_characters[index]);
    }
}
