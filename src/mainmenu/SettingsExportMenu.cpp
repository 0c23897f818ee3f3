/*
 * A submenu that hands on the settings dump from SettingsController in one of three ways: copied
 * to the clipboard, saved to a chosen file, or used as the body of a mailto link. The text is
 * captured when the menu is built and again each time it is about to show. All three actions
 * therefore use the dump as it stood when the menu last opened, not as it is when the action runs.
 */
#include "mainmenu/SettingsExportMenu.h"

#include "store/SettingsController.h"
#include "widgets/ReadableIcon.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSaveFile>
#include <QUrl>
#include <QUrlQuery>

SettingsExportMenu::SettingsExportMenu(QWidget *parent)
    : QMenu(tr("Export all app settings"), parent)
{
    setObjectName(QStringLiteral("exportSettingsMenu"));
    setIcon(ReadableIcon::fromTheme(QStringLiteral("document-send")));
    menuAction()->setToolTip(tr("The developer of the app may asks you to share the app sttings in order to help find "
                                "a problem."));
    // Filled once here so that settingsText() has content before the menu has ever opened.
    m_settingsText = SettingsController::shared().defaultsDump();
    connect(this, &QMenu::aboutToShow, this, [this] { m_settingsText = SettingsController::shared().defaultsDump(); });

    QAction *copy = addAction(ReadableIcon::fromTheme(QStringLiteral("edit-copy")), tr("Copy"), this,
                              [this] { QGuiApplication::clipboard()->setText(m_settingsText); });
    copy->setObjectName(QStringLiteral("copySettingsAction"));
    QAction *save = addAction(ReadableIcon::fromTheme(QStringLiteral("document-save-as")), tr("Save to File…"), this,
                              &SettingsExportMenu::saveToFile);
    save->setObjectName(QStringLiteral("saveSettingsAction"));
    QAction *mail = addAction(ReadableIcon::fromTheme(QStringLiteral("mail-send")), tr("Email…"), this, [this] {
        QUrl message(QStringLiteral("mailto:"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("body"), QString::fromUtf8(QUrl::toPercentEncoding(m_settingsText)));
        message.setQuery(query);
        QDesktopServices::openUrl(message);
    });
    mail->setObjectName(QStringLiteral("mailSettingsAction"));
}

void SettingsExportMenu::saveToFile()
{
    // The file receives the text captured when the menu last opened, not a fresh dump.
    const QString text = m_settingsText;
    const QString path = QFileDialog::getSaveFileName(
        window(), tr("Export all app settings"), QDir::home().filePath(QStringLiteral("Zorvan Scrivel Settings.txt")),
        tr("Text files (*.txt)"));
    // An empty path means the dialog was cancelled, so nothing is written and no warning appears.
    if (path.isEmpty())
        return;
    // QSaveFile writes to a temporary file and only replaces the target on commit, so a failed
    // write leaves any existing file at that path as it was. Open, write and commit failures all
    // end in the same warning, which carries the file's error text.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        QMessageBox::warning(window(), tr("Export all app settings"),
                             tr("The settings could not be written to %1: %2").arg(path, file.errorString()));
}
