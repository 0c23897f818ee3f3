/*
 * Lays out the library window as a horizontal splitter with three columns: the sidebar, the
 * content list and the detail. The content and detail columns are rebuilt from NavigationModel's
 * category and example selections, each inside a fixed holder widget. Folder, snippet and macro
 * sheets open and close as SheetsModel and SheetsModel2 change, and each sheet clears that model
 * state when it finishes, so the next request opens a fresh one. After the first show in the
 * process, any column collapsed to zero width is reopened once.
 */
#include "library/SnippetEditorMainView.h"

#include "library/CategoryPresentation.h"
#include "library/ContentUnavailableView.h"
#include "library/ExampleSnippetViews.h"
#include "library/FolderSettingsView.h"
#include "library/LibraryServices.h"
#include "library/NewSnippetButton.h"
#include "library/SidebarListView.h"
#include "library/SnippetDetailView.h"
#include "library/SnippetsListView.h"
#include "shell/NavigationModel.h"
#include "shell/SheetsModel.h"
#include "shell/SheetsModel2.h"
#include "shell/WrappedTextFit.h"
#include "store/Category.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Starting widths in pixels for the sidebar, content and detail columns. They are also used when
// collapsed columns are reopened.
constexpr int kSidebarIdealWidth = 220;
constexpr int kContentIdealWidth = 280;
constexpr int kDetailIdealWidth = 700;
// The macro sheet's width runs from 500 to 600 pixels, and it opens at least 480 pixels tall.
constexpr int kMacroSheetMinimumWidth = 500;
constexpr int kMacroSheetMaximumWidth = 600;
constexpr int kMacroSheetIdealHeight = 480;

// Whether the one-time reopening of collapsed columns has run in this process.
bool columnsReopened = false;

// Takes ownership of both widgets. If `made` is non-null, `fallback` is deleted and `made` is
// returned; otherwise the placeholder is returned.
QWidget *madeOr(QWidget *made, QWidget *fallback)
{
    if (made) {
        delete fallback;
        return made;
    }
    return fallback;
}

} // namespace

SnippetEditorMainView::SnippetEditorMainView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SnippetEditorMainView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal);
    // Columns can be dragged down to zero width; `showEvent` reopens them once.
    m_splitter->setChildrenCollapsible(true);
    m_sidebar = new SidebarListView;
    m_splitter->addWidget(m_sidebar);
    // The three columns at their narrowest fit a 1024 pixel screen.
    for (const auto &[minimum, maximum] : {std::pair{250, QWIDGETSIZE_MAX}, std::pair{440, 720}}) {
        auto *holder = new QWidget;
        auto *holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        holder->setMinimumWidth(minimum);
        holder->setMaximumWidth(maximum);
        m_splitter->addWidget(holder);
    }
    // Only the content column takes up extra width when the window is resized.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setStretchFactor(2, 0);
    m_splitter->setSizes({kSidebarIdealWidth, kContentIdealWidth, kDetailIdealWidth});
    layout->addWidget(m_splitter);

    // Ctrl+N makes a new snippet wherever the window has the focus.
    QAction *newSnippet = NewSnippetButton::makeAction(this);
    newSnippet->setShortcut(QKeySequence::New);
    // WindowShortcut makes the shortcut work from any focused widget in this window.
    newSnippet->setShortcutContext(Qt::WindowShortcut);
    addAction(newSnippet);

    NavigationModel &navigation = NavigationModel::shared();
    // A category change rebuilds both columns; an example change rebuilds only the detail.
    connect(&navigation, &NavigationModel::categorySelectionChanged, this, [this] {
        rebuildContent();
        rebuildDetail();
    });
    connect(&navigation, &NavigationModel::selectedExampleSnippetChanged, this, &SnippetEditorMainView::rebuildDetail);
    // A selected folder that is deleted leaves the window on All Snippets, not on its empty list.
    connect(PersistenceController::shared().context(), &ManagedObjectContext::recordWillBeRemoved, this,
            [](ManagedObject *record) {
                const std::optional<CategorySelection> selection = NavigationModel::shared().categorySelection();
                // The change is posted to the event loop, so the selection moves only after the
                // removal signal has been handled.
                if (selection && selection->isFolder() && selection->folder.data() == record)
                    QTimer::singleShot(0, &NavigationModel::shared(), [] {
                        NavigationModel::shared().setCategorySelectionStored(
                            CategorySelection::ofType(CategoryType::AllSnippets));
                    });
            });
    SheetsModel &sheets = SheetsModel::shared();
    connect(&sheets, &SheetsModel::categoryBeingEditedChanged, this, &SnippetEditorMainView::presentFolderSheet);
    connect(&sheets, &SheetsModel::snippetBeingEditedChanged, this, &SnippetEditorMainView::presentSnippetSheet);
    connect(&SheetsModel2::shared(), &SheetsModel2::selectedMacroTextAttachmentChanged, this,
            &SnippetEditorMainView::presentMacroSheet);
    rebuildContent();
    rebuildDetail();
}

SnippetsListView *SnippetEditorMainView::snippetList() const
{
    // Null whenever the content column shows something other than a snippet list.
    return qobject_cast<SnippetsListView *>(m_content);
}

// Each column is a fixed holder in the splitter, so that changing what it
// shows never disturbs the column widths the user set.
void SnippetEditorMainView::replaceColumn(int column, QWidget *&current, QWidget *next)
{
    // Columns are addressed by splitter index: 1 is content, 2 is detail.
    QWidget *holder = m_splitter->widget(column);
    if (current) {
        holder->layout()->removeWidget(current);
        current->hide();
        current->setParent(nullptr);
        current->deleteLater();
    }
    holder->layout()->addWidget(next);
    // An unparented widget stays hidden after it is added to a layout, so it is shown here.
    next->show();
    current = next;
}

void SnippetEditorMainView::rebuildContent()
{
    const std::optional<CategorySelection> selection = NavigationModel::shared().categorySelection();
    QWidget *next = nullptr;
    if (!selection) {
        next = new ContentUnavailableView(CategoryPresentation::icon(CategoryType::Folder),
                                          tr("No Selected Folder or Category"));
    } else if (!selection->isFolder() && selection->type == CategoryType::Examples) {
        next = new ExampleSnippetsView;
    } else if (!selection->isFolder() && selection->type == CategoryType::Macros) {
        // If no labeled macro list can be made, the Macros title is shown as a placeholder
        // instead.
        next = madeOr(
            LibraryServices::current().labeledMacroList(),
            new ContentUnavailableView(CategoryPresentation::icon(CategoryType::Macros), title(CategoryType::Macros)));
    } else {
        auto *list = new SnippetsListView(*selection);
        // Rename requests from the list go to the sidebar, which does the renaming.
        connect(list, &SnippetsListView::renameFolderRequested, m_sidebar, &SidebarListView::renameFolder);
        next = list;
    }
    replaceColumn(1, m_content, next);
}

void SnippetEditorMainView::rebuildDetail()
{
    const std::optional<CategorySelection> selection = NavigationModel::shared().categorySelection();
    const bool builtIn = selection && !selection->isFolder();
    QWidget *next = nullptr;
    if (builtIn && selection->type == CategoryType::Macros) {
        next = madeOr(LibraryServices::current().macroEditor(),
                      new ContentUnavailableView(QIcon(), tr("No macro selected")));
    } else if (builtIn && selection->type == CategoryType::Examples) {
        // A placeholder is shown if no example is selected or its identifier matches no example.
        if (const std::optional<QString> selected = NavigationModel::shared().selectedExampleSnippet()) {
            if (const std::optional<ExampleSnippet> example = ExampleSnippet::withIdentifier(*selected))
                next = new ExampleSnippetDetailView(*example);
        }
        if (!next)
            next = new ContentUnavailableView(CategoryPresentation::icon(CategoryType::Examples),
                                              tr("No Example Snippet selected"));
    } else {
        // A SnippetDetailView already present is kept, since it follows the snippet selection by
        // itself.
        if (qobject_cast<SnippetDetailView *>(m_detail))
            return;
        next = new SnippetDetailView;
    }
    replaceColumn(2, m_detail, next);
}

QDialog *SnippetEditorMainView::makeSheet(const QString &title, QWidget *content)
{
    // A window-modal dialog on this window that deletes itself when closed.
    auto *sheet = new QDialog(window());
    sheet->setWindowTitle(title);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(sheet);
    layout->addWidget(content);
    // SetFixedSize fixes the sheet to its content's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The content chose its default button before it was in a dialog: set
    // again, the dialog knows it, or Return would press the first button.
    for (QPushButton *button : content->findChildren<QPushButton *>()) {
        if (button->isDefault()) {
            button->setDefault(false);
            button->setDefault(true);
        }
    }
    return sheet;
}

void SnippetEditorMainView::presentFolderSheet()
{
    Category *folder = SheetsModel::shared().categoryBeingEdited();
    if (!folder) {
        // A null folder closes any open sheet.
        if (m_folderSheet)
            m_folderSheet->close();
        return;
    }
    // A sheet that has just closed is only waiting to be deleted.
    if (const QDialog *shown = m_folderSheet.data(); shown && shown->isVisible())
        return;
    auto *content = new FolderSettingsView(folder);
    QDialog *sheet = makeSheet(tr("Folder Settings"), content);
    // A dismissal that arrives after the sheet has closed does nothing, so the sheet does not
    // finish twice.
    connect(content, &FolderSettingsView::dismissRequested, sheet, [sheet] {
        if (sheet->isVisible())
            sheet->accept();
    });
    // Escape and the window's close button are the sheet's "Cancel".
    connect(sheet, &QDialog::rejected, content, &FolderSettingsView::cancel);
    // The edit state is cleared however the sheet ends, which signals the model again with a null
    // folder.
    connect(sheet, &QDialog::finished, this, [] {
        SheetsModel::shared().setCategoryBeingEdited(nullptr);
        SheetsModel::shared().setCategoryBeingEditedIsNew(false);
    });
    m_folderSheet = sheet;
    sheet->open();
}

void SnippetEditorMainView::presentSnippetSheet()
{
    Snippet *snippet = SheetsModel::shared().snippetBeingEdited();
    if (!snippet) {
        if (m_snippetSheet)
            m_snippetSheet->close();
        return;
    }
    // Unlike the folder sheet, this pointer is cleared in `finished`, so a plain null test is
    // enough.
    if (m_snippetSheet)
        return;
    QDialog *sheet = LibraryServices::current().presentSnippetSettings(snippet, window());
    // When no sheet is returned, nothing is tracked and the model keeps the snippet.
    if (!sheet)
        return;
    // A closed sheet is gone for good, even before its deletion runs: the
    // next request opens a fresh one.
    connect(sheet, &QDialog::finished, this, [this] {
        m_snippetSheet = nullptr;
        SheetsModel::shared().setSnippetBeingEdited(nullptr);
    });
    m_snippetSheet = sheet;
}

void SnippetEditorMainView::presentMacroSheet()
{
    if (!SheetsModel2::shared().selectedMacroTextAttachment()) {
        if (m_macroSheet)
            m_macroSheet->close();
        return;
    }
    if (m_macroSheet)
        return;
    QWidget *content = LibraryServices::current().macroEditor();
    if (!content)
        return;
    auto *sheet = new QDialog(window());
    sheet->setObjectName(QStringLiteral("macroEditSheet"));
    sheet->setWindowTitle(tr("Edit Macro"));
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setMaximumWidth(kMacroSheetMaximumWidth);
    // The minimum is set on the content; the maximum is set on the sheet.
    content->setMinimumWidth(kMacroSheetMinimumWidth);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    // Never less than the controls need, also once the macro's own editor has
    // been put in after opening: its command bar must stay on screen.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addWidget(content);
    // The sheet opens 500 wide and as tall as its hint, but no less than 480.
    sheet->resize(kMacroSheetMinimumWidth, std::max(sheet->sizeHint().height(), kMacroSheetIdealHeight));
    // Its notes wrap: the command bar stays inside at any width.
    keepTallEnoughForWrappedText(sheet);
    // However the sheet goes, the chip is let go and the next opening loads afresh.
    connect(sheet, &QDialog::finished, this, [] {
        // Clearing the attachment fires `selectedMacroTextAttachmentChanged` with null, which goes
        // through the close path above.
        SheetsModel2 &macroSheets = SheetsModel2::shared();
        macroSheets.setSelectedMacroTextAttachment(nullptr);
        macroSheets.setOriginalMacroStringBeingEdited(std::nullopt);
    });
    m_macroSheet = sheet;
    sheet->open();
}

void SnippetEditorMainView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs after a delay so the splitter has its real sizes, and only once per process because the
    // flag is a file-level global shared by every window.
    QTimer::singleShot(kReopenColumnsDelayMs, this, [this] {
        if (columnsReopened)
            return;
        columnsReopened = true;
        const QList<int> sizes = m_splitter->sizes();
        // If any column has zero width, all three get their starting widths again.
        if (std::find(sizes.begin(), sizes.end(), 0) != sizes.end())
            m_splitter->setSizes({kSidebarIdealWidth, kContentIdealWidth, kDetailIdealWidth});
    });
}
