/*
 * Builds a centred card with a symbol, a larger bold heading and a hint, and paints its own
 * rounded, nearly opaque background; showOver places one as a child of a host window and deletes
 * it after the display time.
 */
#include "shell/SnippetCopiedView.h"

#include "shell/NamedAssets.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

SnippetCopiedView::SnippetCopiedView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);

    auto *symbol = new QLabel(this);
    symbol->setPixmap(NamedImages::snippetCopied().pixmap(48, 48));
    symbol->setAlignment(Qt::AlignCenter);
    layout->addWidget(symbol);

    auto *heading = new QLabel(tr("Snippet has been copied"), this);
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.5);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    auto *hint = new QLabel(tr("You can now paste it in your target app."), this);
    hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(hint);
}

SnippetCopiedView *SnippetCopiedView::showOver(QWidget *host)
{
    auto *view = new SnippetCopiedView(host);
    view->adjustSize();
    // adjustSize above gives the laid-out size before centring: a 300 × 200 view over an 800 × 600
    // host lands at (250, 200).
    view->move((host->width() - view->width()) / 2, (host->height() - view->height()) / 2);
    view->show();
    view->raise();
    // The view is the timer's context, and the guard skips the deletion when the view is already
    // gone.
    QPointer<SnippetCopiedView> guard(view);
    QTimer::singleShot(kDisplayMilliseconds, view, [guard] {
        if (guard)
            guard->deleteLater();
    });
    return view;
}

void SnippetCopiedView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor background = palette().color(QPalette::Window);
    background.setAlphaF(0.95f);
    QPainterPath shape;
    // Insetting by half a pixel keeps the antialiased edge inside the widget; the corners have a
    // radius of 10.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(shape, background);
}
