#pragma once

#include <QObject>
#include <QPointer>

class QMenu;
class QWidget;

// Keeps a menu and its submenus off the text being edited: a menu that would
// open over `text` opens beside it instead, on the left where the screen has
// room, else on the right, level with where it would have opened.
class MenuBesideText : public QObject
{
    Q_OBJECT

public:
    MenuBesideText(QMenu *menu, QWidget *text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place(QMenu *menu) const;

    QPointer<QWidget> m_text;
};
