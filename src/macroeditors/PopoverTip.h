#pragma once

#include "fillin/FillInTip.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QPainterPath;
class QToolButton;

// A tip in a small frameless window beside one control, with an arrow
// pointing at it. It shows while that control is on the screen in the active
// window, follows it when the window moves, never takes the keyboard focus,
// and once the user closes it, it stays closed: its content is the inline
// tip, which keeps that under the tip's identifier.
class PopoverTip : public QWidget
{
    Q_OBJECT

public:
    static constexpr int arrowHeight = 11;

    explicit PopoverTip(const FillInTip::Content &content, QWidget *parent = nullptr);

    // The control to point at, or null for none.
    void setAnchor(QWidget *anchor);
    QWidget *anchor() const { return m_anchor; }
    // Whether the arrow is on the top edge (the tip below its control).
    bool pointsUp() const { return m_pointsUp; }
    // The point on the screen the arrow's tip touches.
    QPoint arrowTip() const;
    QToolButton *closeButton() const;

    // Closes the tip for good.
    void closeTip();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void watch(QWidget *anchor, bool on);
    void follow();
    static bool isOnScreen(const QWidget &anchor);
    void place(const QWidget &anchor);
    QPainterPath outline() const;

    QString m_identifier;
    QPointer<QWidget> m_anchor;
    FillInTip *m_content = nullptr;
    QTimer m_followTimer;
    bool m_pointsUp = true;
    int m_arrowX = 0;
};
