#pragma once

#include <QMenu>
#include <QPixmap>

// The class of the tray's snippet menus. An entry that carries a picture
// (setPicture) is drawn as that picture inside the style's usual entry
// frame and highlight; its text stays for accessibility and searching.
class TrayMenu : public QMenu
{
    Q_OBJECT

public:
    explicit TrayMenu(QWidget *parent = nullptr);
    explicit TrayMenu(const QString &title, QWidget *parent = nullptr);
    ~TrayMenu() override;

    static void setPicture(QAction *entry, const QPixmap &picture);
    static QPixmap picture(const QAction *entry);

    // The entry whose style option was made last: the style asks it while
    // measuring and drawing that entry.
    const QAction *styledEntry() const { return m_styledEntry; }

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;

private:
    mutable const QAction *m_styledEntry = nullptr;
};
