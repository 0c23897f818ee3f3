#pragma once

#include <QIcon>
#include <QWidget>

class QLabel;
class QVBoxLayout;

// A centred placeholder: a large icon, a title, an optional description and
// optional actions, for columns that have nothing to show.
class ContentUnavailableView : public QWidget
{
    Q_OBJECT

public:
    ContentUnavailableView(const QIcon &icon, const QString &title, const QString &description = {},
                           QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);
    void addAction(QWidget *action);

private:
    QLabel *m_title = nullptr;
    QVBoxLayout *m_actions = nullptr;
};
