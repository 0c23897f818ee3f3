#pragma once

#include "shell/InstalledApplications.h"
#include "store/Category.h"
#include "store/RecordPointer.h"

#include <QWidget>

class ListedApp;
class LabeledTextField;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class ShortcutView;

// The sheet that edits one folder: its title, its keyboard shortcut, in
// which applications its abbreviations expand (with the applications it
// allows or blocks) and, for an existing folder, its dates. Title, scope and
// shortcut are staged and written by "Done"; the application lists change
// at once. A new folder has no dates and no "Delete", and "Cancel" discards it.
class FolderSettingsView : public QWidget
{
    Q_OBJECT

public:
    explicit FolderSettingsView(Category *folder, QWidget *parent = nullptr);

    Category *folder() const { return m_folder; }
    bool isNew() const { return m_isNew; }
    QString navigationTitle() const;

    void setApplicationChooser(InstalledApplications::Chooser chooser) { m_chooseApplications = std::move(chooser); }
    // Adds the applications of the chosen desktop files to the list of the picked scope.
    void addApplications(const QStringList &files);
    void removeSelectedApplication();

    void done();
    void cancel();
    void deleteFolder();

    LabeledTextField *titleField() const { return m_title; }
    ShortcutView *shortcutView() const { return m_shortcut; }
    QComboBox *scopePicker() const { return m_scope; }
    QListWidget *applicationList() const { return m_apps; }
    QToolButton *addApplicationButton() const { return m_addApp; }
    QToolButton *removeApplicationButton() const { return m_removeApp; }
    QWidget *datesSection() const { return m_dates; }
    QPushButton *doneButton() const { return m_doneButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

Q_SIGNALS:
    // The sheet asks to be closed (after Done, Cancel or Delete).
    void dismissRequested();

private:
    QWidget *buildShortcutRow();
    QWidget *buildDates();
    QWidget *buildScope();
    ExpansionBehavior pickedScope() const;
    void showApplications();
    QList<ListedApp *> listedApplications() const;

    RecordPointer<Category> m_folder;
    bool m_isNew = false;
    bool m_finished = false;
    LabeledTextField *m_title = nullptr;
    ShortcutView *m_shortcut = nullptr;
    std::optional<FolderShortcut> m_shortcutValue;
    QWidget *m_dates = nullptr;
    QComboBox *m_scope = nullptr;
    QWidget *m_appsBox = nullptr;
    QListWidget *m_apps = nullptr;
    QToolButton *m_addApp = nullptr;
    QToolButton *m_removeApp = nullptr;
    QPushButton *m_doneButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    InstalledApplications::Chooser m_chooseApplications;
};
