/*
 * Edits one folder in a sheet: its title and folder shortcut, its creation and modification dates
 * (existing folders only), the scope in which its abbreviations expand with the list of
 * applications that scope allows or blocks, and Cancel, Delete and Done buttons. The constructor
 * builds the sections top to bottom, then sets the scope picker from the folder, and
 * `showApplications` refills the application list from the folder for whichever scope is picked.
 * Added or removed applications go to the folder's allowed or blocked list as soon as they change,
 * while title, scope and shortcut are written only by `done`, which also saves. `m_finished` lets
 * just the first of done, cancel or delete act, and each of them ends by emitting
 * `dismissRequested`.
 */
#include "library/FolderSettingsView.h"

#include "library/CategoryPresentation.h"
#include "library/SnippetActions.h"
#include "platform/Log.h"
#include "shell/LabeledTextField.h"
#include "shell/NavigationModel.h"
#include "shell/SheetsModel.h"
#include "shell/tray/ShortcutRecorder.h"
#include "store/EnumCases.h"
#include "store/ListedApp.h"
#include "store/PersistenceController.h"
#include "store/RecordPointer.h"
#include "widgets/ReadableIcon.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The case's name for the warning log lines below; a value outside the four cases gives an empty
// string.
QString caseName(ExpansionBehavior behavior)
{
    switch (behavior) {
    case ExpansionBehavior::AllApplications:
        return QStringLiteral("AllApplications");
    case ExpansionBehavior::AllApplicationsWithExeption:
        return QStringLiteral("AllApplicationsWithExeption");
    case ExpansionBehavior::OnlyTheseApplications:
        return QStringLiteral("OnlyTheseApplications");
    case ExpansionBehavior::Disabled:
        return QStringLiteral("Disabled");
    }
    return {};
}

// Turns the stored folder shortcut into the recorder's form, narrowing the key code to 16 bits; no
// stored shortcut gives none.
std::optional<KeyShortcut> toKeyShortcut(const std::optional<FolderShortcut> &shortcut)
{
    if (!shortcut)
        return std::nullopt;
    return KeyShortcut{quint16(shortcut->keyCode), shortcut->modifierFlags};
}

// A date that is not valid shows as the current time, in the user's locale's short format.
QString dateText(const QDateTime &date)
{
    return QLocale().toString(date.isValid() ? date : QDateTime::currentDateTime(), QLocale::ShortFormat);
}

// Adds an empty group box to `layout`; the caller gives the box its own layout.
QGroupBox *section(QVBoxLayout *layout)
{
    auto *box = new QGroupBox;
    layout->addWidget(box);
    return box;
}

} // namespace

// `m_isNew` is read from the sheets model once, here, and decides the heading, the title's
// selection, the dates and the Delete button.
FolderSettingsView::FolderSettingsView(Category *folder, QWidget *parent)
    : QWidget(parent)
    , m_folder(folder)
    , m_isNew(SheetsModel::shared().categoryBeingEditedIsNew())
    , m_chooseApplications(&InstalledApplications::choose)
{
    setObjectName(QStringLiteral("FolderSettingsView"));
    setMinimumWidth(440);
    auto *layout = new QVBoxLayout(this);

    auto *heading = new QLabel(navigationTitle());
    heading->setObjectName(QStringLiteral("folderSettingsTitle"));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.2);
    heading->setFont(headingFont);
    layout->addWidget(heading);

    // What the sheet shows first: the folder's title ("Untitled" without one), scope and shortcut.
    QGroupBox *titleBox = section(layout);
    auto *titleLayout = new QVBoxLayout(titleBox);
    m_title = new LabeledTextField(tr("Title"), folder->title(), tr("Untitled"), std::nullopt, true);
    titleLayout->addWidget(m_title);
    // Only when the title's editor is a QLineEdit; with any other editor nothing is selected or
    // focused.
    if (m_isNew) {
        // A new folder is named first: what the user types replaces "Untitled".
        if (auto *line = qobject_cast<QLineEdit *>(m_title->editor())) {
            line->selectAll();
            line->setFocus();
        }
    }
    titleLayout->addWidget(buildShortcutRow());
    // A folder being created has no dates worth showing yet, so the section is left out and
    // `m_dates` stays null.
    if (!m_isNew) {
        m_dates = buildDates();
        layout->addWidget(m_dates);
    }
    // Must come before the scope is set below: `buildScope` creates `m_scope` and the application
    // list that `showApplications` fills.
    layout->addWidget(buildScope());
    layout->addStretch();

    auto *buttons = new QHBoxLayout;
    m_cancelButton = new QPushButton(tr("Cancel"));
    m_cancelButton->setObjectName(QStringLiteral("folderCancelButton"));
    buttons->addWidget(m_cancelButton);
    // Delete exists only for a folder already stored; a new one is dropped through Cancel instead.
    if (!m_isNew) {
        m_deleteButton = new QPushButton(CategoryPresentation::icon(CategoryType::Trash), tr("Delete"));
        m_deleteButton->setObjectName(QStringLiteral("folderDeleteButton"));
        QPalette warning = m_deleteButton->palette();
        // The text turns red through the palette's ButtonText role, leaving the style's button
        // frame alone.
        warning.setColor(QPalette::ButtonText, QColor(0xd7, 0x37, 0x37));
        m_deleteButton->setPalette(warning);
        buttons->addWidget(m_deleteButton);
        connect(m_deleteButton, &QPushButton::clicked, this, &FolderSettingsView::deleteFolder);
    }
    buttons->addStretch();
    m_doneButton = new QPushButton(CategoryPresentation::themeIcon(QStringLiteral("dialog-ok")), tr("Done"));
    m_doneButton->setObjectName(QStringLiteral("folderDoneButton"));
    // Being the default button, Done answers the Return key.
    m_doneButton->setDefault(true);
    buttons->addWidget(m_doneButton);
    layout->addLayout(buttons);
    connect(m_doneButton, &QPushButton::clicked, this, &FolderSettingsView::done);
    connect(m_cancelButton, &QPushButton::clicked, this, &FolderSettingsView::cancel);

    // `findData` gives -1 when the stored behavior matches no row, so `qMax` falls back to the
    // first row.
    const int scopeRow = m_scope->findData(int(folder->expansionBehavior()));
    m_scope->setCurrentIndex(qMax(0, scopeRow));
    // Called directly because setting the index the combo already has (row 0 after filling it)
    // emits no `currentIndexChanged`, and the list would stay empty.
    showApplications();
}

QString FolderSettingsView::navigationTitle() const
{
    return m_isNew ? tr("New folder") : tr("Folder settings");
}

QWidget *FolderSettingsView::buildShortcutRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(5);
    texts->addWidget(new QLabel(tr("Folder Shortcut")));
    auto *explanation = new QLabel(tr("You can access this folder's snippets using a keyboard shortcut."));
    explanation->setWordWrap(true);
    explanation->setForegroundRole(QPalette::PlaceholderText);
    QFont small = explanation->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    explanation->setFont(small);
    texts->addWidget(explanation);
    layout->addLayout(texts, 1);
    m_shortcut = new ShortcutView;
    m_shortcut->setObjectName(QStringLiteral("folderShortcutView"));
    // Room for 150 pixels of recorder plus 8 on each side, 166 in all.
    m_shortcut->setFixedWidth(150 + 2 * 8);
    // The shortcut stored when the sheet opened; the recorder's later value is not written back
    // until `done`.
    m_shortcutValue = m_folder->shortcutValue();
    m_shortcut->setValue(toKeyShortcut(m_shortcutValue));
    // A combination another menu answers to would never open this folder.
    m_shortcut->setTakenCheck(
        [this](const KeyShortcut &combination) { return shortcutInUse(combination, toKeyShortcut(m_shortcutValue)); });
    // Pinned to the top so a wrapped explanation grows the row downward without moving the
    // recorder.
    layout->addWidget(m_shortcut, 0, Qt::AlignTop);
    return row;
}

QWidget *FolderSettingsView::buildDates()
{
    auto *box = new QGroupBox;
    box->setObjectName(QStringLiteral("folderDates"));
    auto *form = new QFormLayout(box);
    const QDateTime created = m_folder->creationDate();
    form->addRow(tr("Creation Date"), new QLabel(dateText(created)));
    const QDateTime modified = m_folder->modifiedDate();
    // A folder never modified since creation shows a single date.
    if (modified != created)
        form->addRow(tr("Modification Date"), new QLabel(dateText(modified)));
    return box;
}

QWidget *FolderSettingsView::buildScope()
{
    auto *box = new QGroupBox;
    auto *layout = new QVBoxLayout(box);
    auto *form = new QFormLayout;
    m_scope = new QComboBox;
    m_scope->setObjectName(QStringLiteral("folderScopePicker"));
    // One row per expansion behavior, in `EnumCases` order, each carrying the behavior as an int
    // that `pickedScope` turns back.
    for (const ExpansionBehavior behavior : EnumCases<ExpansionBehavior>::all)
        m_scope->addItem(title(behavior), int(behavior));
    form->addRow(tr("Expand abbreviation in"), m_scope);
    layout->addLayout(form);

    m_appsBox = new QWidget;
    auto *appsLayout = new QVBoxLayout(m_appsBox);
    appsLayout->setContentsMargins(0, 0, 0, 0);
    appsLayout->setSpacing(0);
    m_apps = new QListWidget;
    m_apps->setObjectName(QStringLiteral("folderApplicationList"));
    m_apps->setSelectionMode(QAbstractItemView::SingleSelection);
    m_apps->setIconSize(QSize(16, 16));
    m_apps->setMinimumHeight(120);
    appsLayout->addWidget(m_apps);
    auto *footer = new QHBoxLayout;
    m_addApp = new QToolButton;
    m_addApp->setObjectName(QStringLiteral("folderAddApplication"));
    m_addApp->setIcon(CategoryPresentation::themeIcon(QStringLiteral("list-add")));
    m_addApp->setAccessibleName(tr("Add"));
    m_addApp->setAutoRaise(true);
    m_removeApp = new QToolButton;
    m_removeApp->setObjectName(QStringLiteral("folderRemoveApplication"));
    m_removeApp->setIcon(CategoryPresentation::themeIcon(QStringLiteral("list-remove")));
    m_removeApp->setAccessibleName(tr("Remove"));
    m_removeApp->setAutoRaise(true);
    // Disabled until a row is selected; the selection handler below keeps it in step.
    m_removeApp->setEnabled(false);
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    footer->addWidget(m_addApp);
    footer->addWidget(divider);
    footer->addWidget(m_removeApp);
    footer->addStretch();
    appsLayout->addLayout(footer);
    layout->addWidget(m_appsBox);

    connect(m_scope, &QComboBox::currentIndexChanged, this, &FolderSettingsView::showApplications);
    connect(m_apps, &QListWidget::itemSelectionChanged, this,
            [this] { m_removeApp->setEnabled(!m_apps->selectedItems().isEmpty()); });
    // The chooser's files go through `addApplications`; with no chooser set the button does
    // nothing.
    connect(m_addApp, &QToolButton::clicked, this, [this] {
        if (m_chooseApplications)
            addApplications(m_chooseApplications(this));
    });
    connect(m_removeApp, &QToolButton::clicked, this, &FolderSettingsView::removeSelectedApplication);
    return box;
}

ExpansionBehavior FolderSettingsView::pickedScope() const
{
    // Reads the picked row's data, so the order of rows does not matter.
    return ExpansionBehavior(m_scope->currentData().toInt());
}

// The picked scope's list, before "Done" stores the scope.
QList<ListedApp *> FolderSettingsView::listedApplications() const
{
    // Scopes without a list (all applications, disabled) give an empty list.
    if (!m_folder)
        return {};
    QList<ListedApp *> apps;
    if (pickedScope() == ExpansionBehavior::OnlyTheseApplications)
        apps = m_folder->allowedApps();
    else if (pickedScope() == ExpansionBehavior::AllApplicationsWithExeption)
        apps = m_folder->blockedApps();
    // Sorted by bundle ID so the rows keep their order as applications come and go, whatever order
    // the folder returns.
    std::sort(apps.begin(), apps.end(), [](ListedApp *a, ListedApp *b) { return a->bundleID() < b->bundleID(); });
    return apps;
}

void FolderSettingsView::showApplications()
{
    const ExpansionBehavior scope = pickedScope();
    const bool listed
        = scope == ExpansionBehavior::OnlyTheseApplications || scope == ExpansionBehavior::AllApplicationsWithExeption;
    m_appsBox->setVisible(listed);
    // The selection is kept by bundle ID across the rebuild: after `clear` every item pointer is
    // gone, and the same ID is selected again if it is still listed.
    const QString selected = m_apps->currentItem() ? m_apps->currentItem()->data(Qt::UserRole).toString() : QString();
    m_apps->clear();
    for (ListedApp *app : listedApplications()) {
        auto *item = new QListWidgetItem(ReadableIcon::fromTheme(app->iconName()), app->name(), m_apps);
        item->setData(Qt::UserRole, app->bundleID());
        if (app->bundleID() == selected)
            m_apps->setCurrentItem(item);
    }
    // The rebuilt list may have lost the selected row, so the Remove button is checked again.
    m_removeApp->setEnabled(!m_apps->selectedItems().isEmpty());
}

void FolderSettingsView::addApplications(const QStringList &files)
{
    if (!m_folder)
        return;
    PersistenceController &store = PersistenceController::shared();
    for (const QString &file : files) {
        // Files that give no bundle ID are skipped without a message.
        const std::optional<QString> bundleID = InstalledApplications::idForDesktopFile(file);
        if (!bundleID)
            continue;
        // Autosave is armed before the record may be created, so a newly made ListedApp is saved
        // with the rest.
        store.armAutosave();
        ListedApp *app = ListedApp::fetchOrCreate(*bundleID, true, store.context());
        if (!app)
            continue;
        // The scope on screen, not the stored one: until Done, the folder may already hold
        // applications in both of its lists.
        const ExpansionBehavior scope = pickedScope();
        if (scope == ExpansionBehavior::OnlyTheseApplications) {
            QList<ListedApp *> apps = m_folder->allowedApps();
            // Adding an application already listed leaves the list as it is, so picking it twice
            // makes no duplicate.
            if (!apps.contains(app))
                m_folder->setAllowedApps(apps << app);
        } else if (scope == ExpansionBehavior::AllApplicationsWithExeption) {
            QList<ListedApp *> apps = m_folder->blockedApps();
            if (!apps.contains(app))
                m_folder->setBlockedApps(apps << app);
        } else {
            // The log gives the folder's stored behavior, which can differ from the picked one.
            Log::line(QStringLiteral("WARNING: #dsdgP9b ") + caseName(m_folder->expansionBehavior()));
        }
    }
    showApplications();
}

void FolderSettingsView::removeSelectedApplication()
{
    QListWidgetItem *item = m_apps->currentItem();
    // The current item alone is not enough: it may be current without being selected, and then
    // nothing is removed.
    if (!m_folder || !item || !item->isSelected())
        return;
    const QString bundleID = item->data(Qt::UserRole).toString();
    // Takes the list by value and drops every entry with the selected bundle ID, so duplicates go
    // too.
    const auto without = [&bundleID](QList<ListedApp *> apps) {
        apps.removeIf([&bundleID](ListedApp *app) { return app->bundleID() == bundleID; });
        return apps;
    };
    const ExpansionBehavior scope = pickedScope();
    if (scope == ExpansionBehavior::OnlyTheseApplications)
        m_folder->setAllowedApps(without(m_folder->allowedApps()));
    else if (scope == ExpansionBehavior::AllApplicationsWithExeption)
        m_folder->setBlockedApps(without(m_folder->blockedApps()));
    else
        Log::line(QStringLiteral("WARNING: #H3f8CHPPb ") + caseName(m_folder->expansionBehavior()));
    showApplications();
}

void FolderSettingsView::done()
{
    // Guards against a second press and against a folder record that is gone.
    if (m_finished || !m_folder)
        return;
    m_finished = true;
    m_folder->setTitle(m_title->text());
    m_folder->setExpansionBehavior(pickedScope());
    const std::optional<KeyShortcut> shortcut = m_shortcut->shortcut();
    const std::optional<FolderShortcut> value = shortcut
        ? std::optional<FolderShortcut>(FolderShortcut{shortcut->keyCode, shortcut->modifierFlags})
        : std::nullopt;
    // The shortcut is written only when it differs from the stored one, so an unchanged shortcut
    // is not set again.
    if (value != m_folder->shortcutValue())
        m_folder->setShortcutValue(value);
    // Saves title, scope, shortcut and any application changes together, before the new-folder
    // mark is dropped and the sheet is dismissed.
    PersistenceController::shared().save();
    SnippetActions::forgetNewFolder(m_folder);
    Q_EMIT dismissRequested();
}

void FolderSettingsView::cancel()
{
    if (m_finished)
        return;
    m_finished = true;
    // A new folder is discarded as a whole; an existing one keeps its stored title, scope and
    // shortcut, and only its new-folder mark is dropped.
    if (m_isNew && m_folder)
        SnippetActions::discardNewFolder(m_folder);
    else
        SnippetActions::forgetNewFolder(m_folder);
    Q_EMIT dismissRequested();
}

void FolderSettingsView::deleteFolder()
{
    if (m_finished || !m_folder)
        return;
    m_finished = true;
    // Copied into a local before the signal so that what follows does not read this view's members
    // once the sheet is dismissed.
    RecordPointer<Category> folder = m_folder;
    Q_EMIT dismissRequested();
    // Deletion is handed to the navigation model, and only when the folder record still exists
    // after the dismissal.
    if (folder)
        NavigationModel::shared().setCategoryBeingDeleted(folder);
}
