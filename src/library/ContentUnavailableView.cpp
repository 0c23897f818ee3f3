/*
 * Builds a vertically centred placeholder column between two stretches: an optional icon, a title,
 * an optional description and a slot for action widgets. Only the title label and the action
 * layout are kept as members, so they are the only parts that can change after construction.
 */
#include "library/ContentUnavailableView.h"

#include <QLabel>
#include <QVBoxLayout>

ContentUnavailableView::ContentUnavailableView(const QIcon &icon, const QString &title, const QString &description,
                                               QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    // This stretch and the closing one share the spare height equally, which centres the content.
    layout->addStretch();
    if (!icon.isNull()) {
        auto *image = new QLabel;
        // Disabled mode renders the icon greyed out, at 48 by 48.
        image->setPixmap(icon.pixmap(48, 48, QIcon::Disabled));
        image->setAlignment(Qt::AlignCenter);
        layout->addWidget(image);
    }
    m_title = new QLabel(title);
    m_title->setObjectName(QStringLiteral("contentUnavailableTitle"));
    QFont font = m_title->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    m_title->setFont(font);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    layout->addWidget(m_title);
    if (!description.isEmpty()) {
        auto *text = new QLabel(description);
        text->setObjectName(QStringLiteral("contentUnavailableDescription"));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        text->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(text);
    }
    // Widgets passed to addAction land here, below the description and above the closing stretch.
    m_actions = new QVBoxLayout;
    m_actions->setAlignment(Qt::AlignHCenter);
    layout->addLayout(m_actions);
    layout->addStretch();
}

QString ContentUnavailableView::title() const
{
    return m_title->text();
}

void ContentUnavailableView::setTitle(const QString &title)
{
    m_title->setText(title);
}

void ContentUnavailableView::addAction(QWidget *action)
{
    m_actions->addWidget(action, 0, Qt::AlignHCenter);
}
