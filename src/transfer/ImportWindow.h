#pragma once

#include "store/Category.h"
#include "store/RecordPointer.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;

// The import sheet: asks where the files picked for import or opened with
// the application go, into no folder ("All Snippets") or into one of the
// folders, then imports them and shows the result in the main window.
class ImportWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ImportWindow(QWidget *parent = nullptr);

    std::optional<QList<QUrl>> importURLs() const { return m_importURLs; }
    void setImportURLs(const std::optional<QList<QUrl>> &urls);
    bool importAsPlainText() const { return m_importAsPlainText; }
    void setImportAsPlainText(bool plain) { m_importAsPlainText = plain; }
    // Files handed in with these that are not imported, each a sentence
    // saying why: named with the import's own problems once it is over, or
    // at once when the sheet closes without importing.
    void addFilesLeftOut(const QStringList &leftOut) { m_filesLeftOut += leftOut; }

    // The import targets, fetched once per showing.
    QList<Category *> categories();
    // Refills the target pop-up; the main window's folder is preselected.
    void fillCategoryPopUp();
    void importIntoSelectedCategory(const QStringList &filesLeftOut = {});

    QComboBox *categoryPopUpButton() const { return m_categoryPopUpButton; }

public Q_SLOTS:
    void confirmImport();
    void cancelImport();

Q_SIGNALS:
    // The sheet was closed: cancelled, or confirmed and its import started
    // right after.
    void closed();

protected:
    // Return confirms and Escape cancels, as in a dialog.
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QComboBox *m_categoryPopUpButton;
    QLabel *m_filesLabel;
    std::optional<QList<QUrl>> m_importURLs;
    bool m_importAsPlainText = false;
    QStringList m_filesLeftOut;
    std::optional<SourceType> m_mostRecentSourceTypeName;
    std::optional<QList<RecordPointer<Category>>> m_categories;
};
