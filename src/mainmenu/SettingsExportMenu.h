#pragma once

#include <QMenu>

// "Export all app settings": the text of every setting of both suites,
// handed to the clipboard, a file of the user's choice or a new mail.
class SettingsExportMenu : public QMenu
{
    Q_OBJECT

public:
    explicit SettingsExportMenu(QWidget *parent = nullptr);

    // The text handed on: the settings as they stand when the menu opens.
    QString settingsText() const { return m_settingsText; }

private:
    void saveToFile();

    QString m_settingsText;
};
