#pragma once

#include <QFrame>
#include <QObject>
#include <QPointer>

#include <functional>

class QSystemTrayIcon;

// The tip that points at the tray icon during the first uses of the editor
// window. A tip closed with its × stays closed: its state lives in the
// standard settings. Like a popover it gives way, without that mark, as soon
// as the user works in another of the application's windows.
class TrayIconTip : public QFrame
{
    Q_OBJECT

public:
    static constexpr auto invalidatedKey = "MenubarTipInvalidated";

    static QString title();
    static QString message();
    // The user closed the tip once; it is not shown again.
    static bool isInvalidated();

    explicit TrayIconTip(QWidget *parent = nullptr);

    // Shows the tip next to `anchor` (the tray icon's place on the screen);
    // in the screen's corner nearest to the tray when the tray gives none.
    void showNear(const QRect &anchor);

Q_SIGNALS:
    void closedByUser();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The tip's anchor in the tray icon: made with the icon while
// "numberOfEditorCloses" is below 6. After each later change of that
// setting to a value below 6 the tip is shown, unless the user closed it.
class TrayIconTipHelper : public QObject
{
    Q_OBJECT

public:
    explicit TrayIconTipHelper(QSystemTrayIcon *statusItem, QObject *parent = nullptr);
    ~TrayIconTipHelper() override;

    static constexpr qint64 editorClosesLimit = 6;

    bool showTipIfNeeded() const { return m_showTipIfNeeded; }
    // Whether the desktop shows a tray the tip can point at (tests replace it).
    void setTrayAvailableCheck(std::function<bool()> check) { m_trayAvailable = std::move(check); }
    // The tip on the screen, or null.
    TrayIconTip *shownTip() const;

private:
    void editorClosesChanged();
    void showTip();

    QPointer<QSystemTrayIcon> m_statusItem;
    QPointer<TrayIconTip> m_tip;
    bool m_showTipIfNeeded = false;
    std::function<bool()> m_trayAvailable;
};
