/*
 * Builds and runs the import sheet: a pop-up of import targets, a label naming the files, and
 * Import and Cancel buttons. Each showing refills the pop-up from the store's import targets,
 * which are fetched once and held as record pointers until the sheet hides, and preselects the
 * folder chosen in the main window. Confirming closes the sheet first, then hands the URLs, the
 * plain-text choice and the chosen folder to the shared SnippetImporter, whose completion selects
 * that folder and the new snippets. Files left out go with the import when it is confirmed, or are
 * reported by hideEvent when the sheet closes without one; closed is emitted on every hide.
 */
#include "transfer/ImportWindow.h"

#include "platform/Log.h"
#include "shell/NavigationModel.h"
#include "shell/TitleFit.h"
#include "store/PersistenceController.h"
#include "store/RecordPointer.h"
#include "transfer/DialogKeys.h"
#include "transfer/SnippetImporter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Item-data role from which importIntoSelectedCategory reads the target; items without it, such as
// All Snippets and the headings, give a null target.
constexpr int categoryRole = Qt::UserRole + 1;
// A second start may hand over tens of thousands of files: their names would
// run out of the window and hold it while they are laid out.
constexpr qsizetype shownFileNames = 5;

// The names of the first files, and how many more there are.
QString describeFiles(const QList<QUrl> &files)
{
    // At most shownFileNames names are listed; with 7 files the first 5 are named and more is 2,
    // giving "a, b, c, d, e and 2 more files"; with no files the text is empty.
    QStringList names;
    for (const QUrl &url : files.first(std::min(files.size(), shownFileNames)))
        names << QFileInfo(url.toLocalFile()).fileName();
    const QString shown = names.join(QStringLiteral(", "));
    const qsizetype more = files.size() - names.size();
    if (more == 0)
        return shown;
    if (more == 1)
        return ImportWindow::tr("%1 and one more file").arg(shown);
    return ImportWindow::tr("%1 and %L2 more files").arg(shown).arg(more);
}

} // namespace

// Qt::Dialog makes the widget a window of its own even though it has a parent.
ImportWindow::ImportWindow(QWidget *parent)
    : QWidget(parent, Qt::Dialog)
    , m_categoryPopUpButton(new QComboBox(this))
    , m_filesLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("ImportSnippets"));
    setWindowTitle(tr("Import Snippets"));
    auto *heading = new QLabel(tr("Import the snippets into:"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    m_filesLabel->setWordWrap(true);
    // Plain text, so that file names holding markup characters are shown as they are.
    m_filesLabel->setTextFormat(Qt::PlainText);
    m_filesLabel->setForegroundRole(QPalette::PlaceholderText);
    m_categoryPopUpButton->setMinimumWidth(260);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Cancel);
    QPushButton *import = buttons->addButton(tr("Import"), QDialogButtonBox::AcceptRole);
    import->setDefault(true);
    // The buttons go through the same slots as Return and Escape in keyPressEvent.
    connect(buttons, &QDialogButtonBox::accepted, this, &ImportWindow::confirmImport);
    connect(buttons, &QDialogButtonBox::rejected, this, &ImportWindow::cancelImport);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->addWidget(heading);
    layout->addWidget(m_categoryPopUpButton);
    layout->addWidget(m_filesLabel);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    widenForTitle(this);
}

void ImportWindow::setImportURLs(const std::optional<QList<QUrl>> &urls)
{
    m_importURLs = urls;
    // No URLs leave the label empty.
    m_filesLabel->setText(describeFiles(urls.value_or(QList<QUrl>())));
}

QList<Category *> ImportWindow::categories()
{
    // Fetched lazily on the first call after each hide; the RecordPointers turn null when their
    // records go away, and such entries are skipped below.
    if (!m_categories) {
        m_categories.emplace();
        for (Category *category : Category::fetchImportTargets(PersistenceController::shared().context()))
            m_categories->append(category);
    }
    QList<Category *> result;
    for (const RecordPointer<Category> &category : std::as_const(*m_categories)) {
        if (category)
            result << category.data();
    }
    return result;
}

void ImportWindow::fillCategoryPopUp()
{
    std::optional<QString> selectedTitle;
    const std::optional<CategorySelection> selection = NavigationModel::shared().categorySelection();
    // Only a folder selection gives a title to look for; any other selection leaves the first
    // entry chosen.
    if (selection && selection->isFolder())
        selectedTitle = selection->folder->title();

    QComboBox *popUp = m_categoryPopUpButton;
    popUp->clear();
    // Cleared so that the first category always starts a heading.
    m_mostRecentSourceTypeName.reset();
    auto *model = qobject_cast<QStandardItemModel *>(popUp->model());
    const QString allSnippets = title(CategoryType::AllSnippets);
    popUp->addItem(allSnippets);
    // Index 0 is chosen here only when the selected folder's title equals the All Snippets text;
    // otherwise -1 stands until a folder of that title is found.
    int selected = selectedTitle == allSnippets ? 0 : -1;
    popUp->insertSeparator(popUp->count());
    for (Category *category : categories()) {
        // A heading is added whenever the source type differs from the previous category's, so
        // categories of one type come under a single heading only when they arrive one after
        // another.
        if (m_mostRecentSourceTypeName != category->sourceType()) {
            m_mostRecentSourceTypeName = category->sourceType();
            popUp->insertSeparator(popUp->count());
            popUp->addItem(title(category->sourceType()));
            // The heading is disabled so that it cannot be chosen; the cast fails on a model of
            // another class, and then the heading stays enabled.
            if (model)
                model->item(popUp->count() - 1)->setEnabled(false);
            popUp->insertSeparator(popUp->count());
        }
        popUp->addItem(category->title(), QVariant::fromValue<ManagedObject *>(category));
        // The category is stored under categoryRole as well, which is the role the import reads.
        popUp->setItemData(popUp->count() - 1, QVariant::fromValue<ManagedObject *>(category), categoryRole);
        // The last folder of that name wins.
        if (selectedTitle == category->title())
            selected = popUp->count() - 1;
    }
    // When no title matched, All Snippets at index 0 is chosen.
    popUp->setCurrentIndex(selected < 0 ? 0 : selected);
}

void ImportWindow::importIntoSelectedCategory(const QStringList &filesLeftOut)
{
    // A null target imports into All Snippets.
    auto *target = recordCast<Category>(m_categoryPopUpButton->currentData(categoryRole).value<ManagedObject *>());
    Log::debug(target ? QStringLiteral("Import into ") + target->title() : QStringLiteral("Import into All Snippets"));
    PersistenceController &store = PersistenceController::shared();
    SnippetImporter::shared().importSnippets(
        target, m_importURLs.value_or(QList<QUrl>()), m_importAsPlainText, store.context(),
        [into = RecordPointer<Category>(target)](const QList<Snippet *> &snippets) {
            // A folder deleted meanwhile leaves its snippets in All Snippets.
            Category *folder = into.data();
            NavigationModel &navigation = NavigationModel::shared();
            navigation.setCategorySelection(folder && !folder->isDeleted()
                                                ? CategorySelection::ofFolder(folder)
                                                : CategorySelection::ofType(CategoryType::AllSnippets));
            // The list becomes the set that the selection takes.
            navigation.setSelectedSnippets({snippets.begin(), snippets.end()});
        },
        filesLeftOut);
}

void ImportWindow::confirmImport()
{
    // The sheet goes first, so the progress window stands alone; the import names the files left out.
    const QStringList filesLeftOut = std::exchange(m_filesLeftOut, {});
    // Closing runs hideEvent; because the list was already emptied, hideEvent does not report
    // these files a second time.
    close();
    importIntoSelectedCategory(filesLeftOut);
}

void ImportWindow::cancelImport()
{
    close();
}

void ImportWindow::showEvent(QShowEvent *event)
{
    // Refilled on each showing, so folders added or renamed since the last showing appear.
    fillCategoryPopUp();
    QWidget::showEvent(event);
}

void ImportWindow::hideEvent(QHideEvent *event)
{
    // Dropping the cache makes the next showing fetch the targets afresh.
    m_categories.reset();
    // Closed without importing: the files left out are named now.
    if (!m_filesLeftOut.isEmpty())
        SnippetImporter::shared().tellFilesLeftOut(std::exchange(m_filesLeftOut, {}));
    QWidget::hideEvent(event);
    Q_EMIT closed();
}

void ImportWindow::keyPressEvent(QKeyEvent *event)
{
    // Keys that handleDialogKey does not take go on to the base class.
    if (!handleDialogKey(
            *event, [this] { confirmImport(); }, [this] { cancelImport(); }))
        QWidget::keyPressEvent(event);
}
