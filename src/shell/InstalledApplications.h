#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QLineEdit;
class QListWidget;

// The applications installed on the system, as their desktop entries name
// them. An application is known by its desktop-file id (the entry's file
// name without ".desktop"), which is how the keyboard monitor names the
// frontmost application.
namespace InstalledApplications {

struct Entry {
    QString id;
    QString name;
    QString iconName;
    QString path;
};

// Every application entry that menus show, by name, each id once (the
// user's own entries win over the system's).
QList<Entry> all();
// The id of the application whose desktop entry `file` is; none (logged)
// when no installed entry has that file name.
std::optional<QString> idForDesktopFile(const QString &file);

// Asks for applications: the user picks one or more from the installed
// ones; answers their desktop files, empty when cancelled.
using Chooser = std::function<QStringList(QWidget *parent)>;
QStringList choose(QWidget *parent);

} // namespace InstalledApplications

// The list of installed applications with a search field; several can be chosen.
class ApplicationChooserDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ApplicationChooserDialog(const QList<InstalledApplications::Entry> &entries, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    QLineEdit *searchField() const { return m_search; }
    // The desktop files of the chosen rows.
    QStringList chosenFiles() const;

private:
    void filter(const QString &text);

    QLineEdit *m_search = nullptr;
    QListWidget *m_list = nullptr;
};
