#pragma once

#include "library/LetterByLetterLayout.h"

#include <QWidget>

// An abbreviation as a small rounded badge in bold type on a faint
// background. With `wrapLongText` it wraps letter by letter within the width
// it is given; an empty abbreviation draws nothing.
class SimpleAbbreviationBadge : public QWidget
{
    Q_OBJECT

public:
    SimpleAbbreviationBadge(const QString &abbreviation, bool wrapLongText, QWidget *parent = nullptr);

    QString abbreviation() const { return m_abbreviation; }
    // Where each character is drawn within a width (none: a blank dropped at a line start).
    QList<std::optional<QPointF>> letterPositions(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    static constexpr qreal kLeadingPadding = 10;
    static constexpr qreal kTrailingPadding = 8;
    static constexpr qreal kBottomPadding = 2;
    static constexpr qreal kMaskInset = 3.5;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void measure();
    qreal contentWidth(int width) const;

    QString m_abbreviation;
    bool m_wrapLongText;
    QList<QString> m_characters;
    LetterByLetterLayout::LetterSizes m_cache;
};
