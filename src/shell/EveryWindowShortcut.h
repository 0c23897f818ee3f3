#pragma once

#include <QKeySequence>
#include <QObject>

#include <functional>

// A key that does the same in every window of the application (Ctrl+, for
// the settings): each top-level window gets it as it is first shown, unless
// it already has an item of its own for that key (the main window's menu).
// Being a window shortcut, it leaves the key to a field that records keys.
class EveryWindowShortcut : public QObject
{
    Q_OBJECT

public:
    EveryWindowShortcut(const QKeySequence &key, std::function<void()> action, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addTo(QWidget *window);

    QKeySequence m_key;
    std::function<void()> m_action;
};
