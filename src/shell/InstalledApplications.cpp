/*
 * Scans the desktop-entry files of the standard application folders, parses the [Desktop Entry]
 * group of each into an Entry and sorts them by name. The chooser dialog lists those entries
 * behind a search filter and answers the paths of the selected, visible rows. choose builds the
 * dialog from all() and runs it modally.
 */
#include "shell/InstalledApplications.h"

#include "platform/Log.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

const QString kDesktopEntrySuffix = QStringLiteral(".desktop");

// The name in the user's language when the entry has one.
std::optional<InstalledApplications::Entry> readEntry(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream stream(&file);
    const QString language = QLocale().name();
    // E.g. "de_AT" gives "de"; Name[de_AT] wins over Name[de] in either order, and Name[de] is
    // taken only while no local name has been found.
    const QString shortLanguage = language.section(QLatin1Char('_'), 0, 0);
    bool inMainGroup = false;
    QString name;
    QString localName;
    QString icon;
    QString type;
    bool hidden = false;
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        // Every group header switches groups; only keys under [Desktop Entry] count, so Name keys
        // of later groups are ignored.
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // -1 (no '=', also blank lines) and 0 (empty key) are both skipped.
        if (equals < 1)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Name"))
            name = value;
        else if (key == QStringLiteral("Name[%1]").arg(language)
                 || (localName.isEmpty() && key == QStringLiteral("Name[%1]").arg(shortLanguage)))
            localName = value;
        else if (key == QLatin1String("Icon"))
            icon = value;
        else if (key == QLatin1String("Type"))
            type = value;
        else if ((key == QLatin1String("NoDisplay") || key == QLatin1String("Hidden"))
                 && value == QLatin1String("true"))
            hidden = true;
    }
    // NoDisplay or Hidden set to true, a Type other than Application, or no plain Name drops the
    // entry, even when a localised name exists.
    if (hidden || type != QLatin1String("Application") || name.isEmpty())
        return std::nullopt;
    const QString fileName = QFileInfo(path).fileName();
    // The name ends in the suffix by the caller's file pattern, so chopping its length leaves the
    // id.
    return InstalledApplications::Entry{fileName.chopped(kDesktopEntrySuffix.size()),
                                        localName.isEmpty() ? name : localName, icon, path};
}

} // namespace

namespace InstalledApplications {

QList<Entry> all()
{
    QList<Entry> entries;
    QSet<QString> seen;
    // The first folder read claims a file name: later files of that name, in any folder or
    // subfolder, are skipped even when the first failed to parse or was hidden.
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        QDirIterator files(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString fileName = QFileInfo(path).fileName();
            if (seen.contains(fileName))
                continue;
            seen.insert(fileName);
            if (const std::optional<Entry> entry = readEntry(path))
                entries << *entry;
        }
    }
    // Equal names keep no guaranteed order, as std::sort is not stable.
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return QString::localeAwareCompare(a.name, b.name) < 0; });
    return entries;
}

std::optional<QString> idForDesktopFile(const QString &file)
{
    const QString name = QFileInfo(file).fileName();
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, name);
    if (path.isEmpty()) {
        Log::error("skgjlrj", QStringLiteral("Cannot find app path for %1").arg(name));
        return std::nullopt;
    }
    // Checked only after the lookup, so a missing file is logged whatever its name; a bare
    // ".desktop" or another suffix gives no id silently.
    if (!name.endsWith(kDesktopEntrySuffix) || name.size() == kDesktopEntrySuffix.size())
        return std::nullopt;
    return name.chopped(kDesktopEntrySuffix.size());
}

QStringList choose(QWidget *parent)
{
    ApplicationChooserDialog dialog(all(), parent);
    // Cancel or closing the dialog gives an empty list.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.chosenFiles();
}

} // namespace InstalledApplications

ApplicationChooserDialog::ApplicationChooserDialog(const QList<InstalledApplications::Entry> &entries, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ApplicationChooserDialog"));
    setWindowTitle(tr("Choose Applications"));
    auto *layout = new QVBoxLayout(this);
    m_search = new QLineEdit;
    m_search->setPlaceholderText(tr("Search"));
    m_search->setClearButtonEnabled(true);
    layout->addWidget(m_search);
    m_list = new QListWidget;
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setIconSize(QSize(24, 24));
    for (const InstalledApplications::Entry &entry : entries) {
        // A missing theme icon falls back to the generic executable icon.
        auto *item = new QListWidgetItem(
            QIcon::fromTheme(entry.iconName, QIcon::fromTheme(QStringLiteral("application-x-executable"))), entry.name,
            m_list);
        // chosenFiles reads the path from Qt::UserRole; the id goes into the tooltip, which filter
        // also searches.
        item->setData(Qt::UserRole, entry.path);
        item->setToolTip(entry.id);
    }
    layout->addWidget(m_list, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Add"));
    // Add starts disabled and then follows whether any row is selected.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this, buttons] { buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_list->selectedItems().isEmpty()); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(m_search, &QLineEdit::textChanged, this, &ApplicationChooserDialog::filter);
    resize(420, 480);
}

QStringList ApplicationChooserDialog::chosenFiles() const
{
    QStringList files;
    for (const QListWidgetItem *item : m_list->selectedItems()) {
        // A selected row that the search has hidden is not answered, so only visible rows are
        // added.
        if (!item->isHidden())
            files << item->data(Qt::UserRole).toString();
    }
    return files;
}

void ApplicationChooserDialog::filter(const QString &text)
{
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        // Case-insensitive on the shown name or the id; an empty search shows every row, and e.g.
        // "edit" keeps a row named Text Editor.
        item->setHidden(!text.isEmpty() && !item->text().contains(text, Qt::CaseInsensitive)
                        && !item->toolTip().contains(text, Qt::CaseInsensitive));
    }
}
