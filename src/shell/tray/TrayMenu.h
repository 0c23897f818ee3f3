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

    // While one lives, the open menu takes entries added, changed and
    // removed without measuring every entry's text again at each of them (a
    // keystroke in the search changes some fifty): it is measured once, as
    // the last one goes.
    class HeldLayout
    {
    public:
        explicit HeldLayout(TrayMenu &menu);
        ~HeldLayout();
        HeldLayout(const HeldLayout &) = delete;
        HeldLayout &operator=(const HeldLayout &) = delete;

    private:
        TrayMenu &m_menu;
    };

    QSize sizeHint() const override;

    // The entry whose style option was made last: the style asks it while
    // measuring and drawing that entry.
    const QAction *styledEntry() const { return m_styledEntry; }

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;

private:
    mutable const QAction *m_styledEntry = nullptr;
    int m_layoutHolds = 0;
};
