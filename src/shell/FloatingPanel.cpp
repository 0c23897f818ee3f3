#include "shell/FloatingPanel.h"

#include "platform/FrontmostApplication.h"
#include "platform/ServiceRegistry.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {
// How long the window manager has to give the panel the keyboard.
constexpr int kKeyboardMs = 1000;
} // namespace

FloatingPanel::FloatingPanel(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FillInPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void FloatingPanel::setContentView(QWidget *content)
{
    if (content == m_content)
        return;
    if (m_content) {
        layout()->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = content;
    if (m_content) {
        m_content->setParent(this);
        layout()->addWidget(m_content);
    }
    adjustSize();
}

void FloatingPanel::showWithKeyboard()
{
    m_keyboardWanted = true;
    show();
    raise();
    activateWindow();
    if (QWindow *window = windowHandle()) {
        window->removeEventFilter(this);
        window->installEventFilter(this);
        if (window->isExposed())
            askForTheKeyboard();
    }
}

void FloatingPanel::askForTheKeyboard()
{
    if (!m_keyboardWanted)
        return;
    m_keyboardWanted = false;
    // Qt's own request carries the time of the last input our windows saw;
    // after a click into another window the window manager refuses it as
    // focus stealing, and the user's keys would go on into that window.
    // The panel opens because the user asked for it: ask as a pager does.
    if (FrontmostApplication *frontmost = ServiceRegistry::get<FrontmostApplication>())
        frontmost->activateWindow(winId(), kKeyboardMs);
}

bool FloatingPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed())
        askForTheKeyboard();
    return QWidget::eventFilter(watched, event);
}

QPoint FloatingPanel::topLeftInside(const QRect &area, const QSize &size, const QPoint &topLeft)
{
    const int left = std::max(area.left(), std::min(topLeft.x(), area.left() + area.width() - size.width()));
    const int top = std::max(area.top(), std::min(topLeft.y(), area.top() + area.height() - size.height()));
    return {left, top};
}

void FloatingPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Its content may grow once shown: the panel stays on the screen all the same.
    if (isVisible())
        keepOnScreen();
}

void FloatingPanel::keepOnScreen()
{
    const QScreen *current = screen();
    if (!current)
        return;
    const QPoint inside = topLeftInside(current->availableGeometry(), frameGeometry().size(), pos());
    if (inside != pos())
        move(inside);
}

void FloatingPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && windowHandle() && windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}
