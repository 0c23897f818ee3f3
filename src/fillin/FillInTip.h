#pragma once

#include <QString>
#include <QWidget>

// A dismissible hint with a title and a message. Once the user closes it, it
// stays closed (remembered in the settings under its identifier).
class FillInTip : public QWidget
{
    Q_OBJECT

public:
    struct Content {
        QString identifier;
        QString title;
        QString message;
    };

    // Explains the keyboard use of the fill-in panel.
    static Content previewWindowTip();
    // Explains the editor's preview section.
    static Content previewTip();

    explicit FillInTip(const Content &content, QWidget *parent = nullptr);

    static bool isClosed(const QString &identifier);
    // Keeps the tip `identifier` closed from now on, wherever it is shown.
    static void rememberClosed(const QString &identifier);
    // Closes the tip for good.
    void closeTip();

Q_SIGNALS:
    void closed();

private:
    QString m_identifier;
};
