/*
 * Implements the shared navigation model: the flags that open windows, the category and snippet
 * selections, the sidebar counts, folder deletion and the dragged chip. Setters store values
 * through assignIfChanged and emit only on a real change. Both selection setters also increase
 * m_selectionChanges, which restoreSelectionIfInitiating compares across a timer to see whether
 * the user picked something before the stored selection comes back. Some steps run later on
 * single-shot timers bound to this object: making a snippet from the clipboard, selecting it and
 * scrolling to it, and ending the initiating phase.
 */
#include "shell/NavigationModel.h"

#include "platform/Log.h"
#include "shell/GlobalSubstitutionPreviewModel.h"
#include "shell/SheetsModel2.h"
#include "shell/ShellServices.h"
#include "shell/ShellStore.h"
#include "shell/SnippetListModel.h"
#include "store/SettingsController.h"

#include <QPointer>
#include <QTextDocument>
#include <QTimer>

namespace {

// Category changes that come closer together than this many milliseconds are dropped; see
// setCategorySelection.
constexpr qint64 kMinimumSelectionIntervalMs = 100;

// QSet's own comparison trips GCC's null-dereference analysis.
bool sameSnippets(const QSet<Snippet *> &first, const QSet<Snippet *> &second)
{
    // Compares sizes first, then checks that every element of first is in second; equal sizes plus
    // full containment mean the sets are equal.
    if (first.size() != second.size())
        return false;
    for (Snippet *snippet : first) {
        if (!second.contains(snippet))
            return false;
    }
    return true;
}

// One snippet of a selection, the first in iteration order; none for an empty one.
Snippet *anySnippet(const QSet<Snippet *> &snippets)
{
    // QSet has no defined order, so with several snippets selected, which one comes back cannot be
    // predicted.
    for (Snippet *snippet : snippets)
        return snippet;
    return nullptr;
}

void printDroppedSelection()
{
    Log::debug(QStringLiteral("nee raus"));
}

} // namespace

NavigationModel::NavigationModel()
{
    // The stamp starts at about 0 at construction, so a category change within the first 100 ms is
    // dropped. For example, a call at 50 ms gives 50 - 0 ≤ 100.
    m_clock.start();
    m_lastSelectionCategoryChange = now();
}

void NavigationModel::setClockForTesting(std::function<qint64()> clock)
{
    m_testClock = std::move(clock);
    // The stamp is reset from the new clock, so a test's first accepted change must come more than
    // 100 ms after the clock's current value.
    m_lastSelectionCategoryChange = now();
}

void NavigationModel::setOpenEditorWindow(bool open)
{
    // The clipboard request is served on every true, even when the flag was already true; only the
    // signal depends on a real change.
    const bool changed = assignIfChanged(m_openEditorWindow, open);
    if (open)
        makeSnippetFromClipboardIfRequested();
    if (changed)
        Q_EMIT openEditorWindowChanged(open);
}

void NavigationModel::setOpenWelcomeWindow(bool open)
{
    if (assignIfChanged(m_openWelcomeWindow, open))
        Q_EMIT openWelcomeWindowChanged(open);
}

void NavigationModel::setCategorySelection(const std::optional<CategorySelection> &selection)
{
    const qint64 changedAt = now();
    // Last accepted change at 1000 ms: a call at 1100 gives 100 ≤ 100 and is dropped, while a call
    // at 1101 passes. A dropped call leaves the stamp alone, so only accepted changes restart the
    // interval.
    if (changedAt - m_lastSelectionCategoryChange <= kMinimumSelectionIntervalMs || selection == m_categorySelection) {
        printDroppedSelection();
        return;
    }
    setCategorySelectionStored(selection);
    // While initiating, the snippet selection is kept, so restoreSelection can set the category
    // first and then the stored snippets.
    if (!m_isInitiating)
        setSelectedSnippets({});
    m_lastSelectionCategoryChange = changedAt;
}

void NavigationModel::setCategorySelectionStored(const std::optional<CategorySelection> &selection)
{
    if (assignIfChanged(m_categorySelection, selection)) {
        // This counter is shared with setSelectedSnippetsStored and is read by
        // restoreSelectionIfInitiating.
        ++m_selectionChanges;
        Q_EMIT categorySelectionChanged();
    }
}

std::optional<CategoryType> NavigationModel::selectedCategoryType() const
{
    if (!m_categorySelection)
        return std::nullopt;
    // A folder selection reports Folder, whatever its type field holds.
    return m_categorySelection->isFolder() ? CategoryType::Folder : m_categorySelection->type;
}

void NavigationModel::setSelectedSnippets(const QSet<Snippet *> &snippets)
{
    if (sameSnippets(snippets, m_selectedSnippets))
        return;
    setSelectedSnippetsStored(snippets);
    // A new snippet selection closes the macro chip sheet that may still be open for the previous
    // snippet.
    if (SheetsModel2::shared().selectedMacroTextAttachment())
        SheetsModel2::shared().setSelectedMacroTextAttachment(nullptr);
    // The preview is rebuilt only when the setting shows it in the editor.
    if (SettingsController::shared().showMacroReplacementPreviewInSnippetEditor())
        refreshPreview();
}

void NavigationModel::setSelectedSnippetsStored(const QSet<Snippet *> &snippets)
{
    if (sameSnippets(snippets, m_selectedSnippets))
        return;
    m_selectedSnippets = snippets;
    ++m_selectionChanges;
    Q_EMIT selectedSnippetsChanged();
}

void NavigationModel::refreshPreview()
{
    // An empty selection clears the preview.
    if (m_selectedSnippets.isEmpty()) {
        GlobalSubstitutionPreviewModel::shared().setSnippetMacroReplacementString(nullptr);
        return;
    }
    // A copy: expanding the snippet's cached text itself would freeze dates
    // and nested texts into its later insertions and exports.
    std::shared_ptr<QTextDocument> text = ShellStore::current().textCopy(anySnippet(m_selectedSnippets));
    // When textCopy returns null, the preview is set to null as well.
    if (text)
        ShellServices::current().expandNestedSnippets(*text);
    GlobalSubstitutionPreviewModel::shared().setSnippetMacroReplacementString(std::move(text));
}

int NavigationModel::numberOfSnippets(CategoryType type) const
{
    const auto found = m_numberOfSnippets.find(type);
    // A type that was never set counts as 0.
    return found == m_numberOfSnippets.end() ? 0 : found->second;
}

void NavigationModel::setNumberOfSnippets(CategoryType type, int count)
{
    // Because the check goes through numberOfSnippets, storing 0 for an unset type emits nothing.
    if (numberOfSnippets(type) == count)
        return;
    m_numberOfSnippets[type] = count;
    Q_EMIT numberOfSnippetsChanged(type);
}

void NavigationModel::setSelectedExampleSnippet(const std::optional<QString> &identifier)
{
    if (assignIfChanged(m_selectedExampleSnippet, identifier))
        Q_EMIT selectedExampleSnippetChanged();
}

void NavigationModel::setCategoryBeingDeleted(Category *folder)
{
    if (assignIfChanged(m_categoryBeingDeleted, folder))
        Q_EMIT categoryBeingDeletedChanged();
    if (!folder)
        return;
    ShellStore &store = ShellStore::current();
    // An empty folder is deleted at once. The mark is cleared first, and the recursive call with
    // null emits that change and returns early; then the store deletes the folder and saves.
    if (store.snippets(folder).isEmpty()) {
        setCategoryBeingDeleted(nullptr);
        store.deleteCategory(folder);
        store.save();
    } else {
        // A folder with snippets keeps its mark. deleteCategoryBeingDeleted or
        // setShowCategoryDeletionAlert(false) finishes the process later.
        setShowCategoryDeletionAlert(true);
    }
}

void NavigationModel::setShowCategoryDeletionAlert(bool show)
{
    if (assignIfChanged(m_showCategoryDeletionAlert, show))
        Q_EMIT showCategoryDeletionAlertChanged(show);
    // Dismissing the alert also clears the mark.
    if (!show && m_categoryBeingDeleted)
        setCategoryBeingDeleted(nullptr);
}

void NavigationModel::deleteCategoryBeingDeleted()
{
    Category *folder = m_categoryBeingDeleted;
    if (!folder)
        return;
    // The mark is cleared before the store work. The snippets are trashed before their folder is
    // deleted, and one save then covers both steps.
    setCategoryBeingDeleted(nullptr);
    ShellStore &store = ShellStore::current();
    store.moveToTrash(store.snippets(folder));
    store.deleteCategory(folder);
    store.save();
}

void NavigationModel::setTextAttachmentBeingDragged(const MacroTextAttachment *chip)
{
    if (assignIfChanged(m_textAttachmentBeingDragged, chip))
        Q_EMIT textAttachmentBeingDraggedChanged();
}

void NavigationModel::newSnippetFromClipboard()
{
    // Nothing happens when the clipboard holds no plain text or when the store makes no snippet.
    const std::optional<QString> text = ShellServices::current().clipboardPlainText();
    if (!text)
        return;
    ShellStore &store = ShellStore::current();
    Snippet *snippet = store.newPlainTextSnippet(*text);
    if (!snippet)
        return;
    // Stores the new snippet as the saved selection and switches to Plain Text. This category
    // change is still subject to the 100 ms rule.
    SettingsController::shared().setSelectedSnippetUUIDs({store.uuid(snippet)});
    setCategorySelection(CategorySelection::ofType(CategoryType::PlainText));
    // Selection follows 200 ms later and scrolling 100 ms after that. Both timers are bound to
    // this object, so their calls are dropped if the model is destroyed first.
    QTimer::singleShot(200, this, [this, snippet] { selectSnippets(snippet); });
}

void NavigationModel::selectSnippets(Snippet *snippet)
{
    setSelectedSnippets({snippet});
    QTimer::singleShot(100, this, [this, snippet] { scrollToSnippet(snippet); });
}

void NavigationModel::scrollToSnippet(Snippet *snippet)
{
    SnippetListModel::shared().setScrollToNextSelection(snippet);
}

void NavigationModel::restoreSelection()
{
    ShellStore &store = ShellStore::current();
    SettingsController &settings = SettingsController::shared();
    Category *folder = nullptr;
    // A saved folder UUID that no longer resolves falls back to the saved category type. With
    // neither, the category stays as it is.
    if (const std::optional<QString> uuid = settings.selectedCategoryUUID())
        folder = store.fetchCategoryByUUID(*uuid);
    if (folder)
        setCategorySelection(CategorySelection::ofFolder(folder));
    else if (const std::optional<CategoryType> type = settings.selectedCategoryType())
        setCategorySelection(CategorySelection::ofType(*type));

    // Only UUIDs that resolve become selected. The list is then asked to scroll to one of those
    // snippets, or to none when the selection is empty.
    const QList<Snippet *> snippets = store.fetchSnippetsByUUIDs(settings.selectedSnippetUUIDs());
    setSelectedSnippets({snippets.cbegin(), snippets.cend()});
    SnippetListModel::shared().setScrollToNextSelection(anySnippet(m_selectedSnippets));
    // The initiating phase ends 100 ms later, after the restored selections have been set.
    QTimer::singleShot(100, this, [this] { finishInitiating(); });
}

void NavigationModel::restoreSelectionIfInitiating()
{
    if (!m_isInitiating)
        return;
    // The stored selection comes back only over none made meanwhile: a
    // snippet the user makes or picks in the window's first moments stays
    // selected, with the keys typed into it.
    const quint64 changesWhenAsked = m_selectionChanges;
    // Example: if the counter is 4 when asked and still 4 when the timer fires, the stored
    // selection is restored; if it is 5, the user has changed something, so only the initiating
    // phase ends.
    QTimer::singleShot(101, this, [this, changesWhenAsked] {
        if (m_selectionChanges == changesWhenAsked)
            restoreSelection();
        else
            finishInitiating();
    });
}

void NavigationModel::finishInitiating()
{
    if (assignIfChanged(m_isInitiating, false))
        Q_EMIT isInitiatingChanged();
}

void NavigationModel::makeSnippetFromClipboardIfRequested()
{
    // The snippet is made after m_newSnippetDelayMs, which is 612 ms unless a test sets it.
    if (ShellServices::current().takeNewSnippetTextRequest())
        QTimer::singleShot(m_newSnippetDelayMs, this, [this] { newSnippetFromClipboard(); });
}

void NavigationModel::updateNumberOfLabeledMacros()
{
    // The count arrives through a callback. The QPointer turns that callback into a no-op if the
    // model is gone by then.
    ShellServices::current().countLabeledMacros([self = QPointer<NavigationModel>(this)](int count) {
        if (NavigationModel *model = self.data())
            model->setNumberOfLabeledMacros(count);
    });
}

void NavigationModel::setNumberOfLabeledMacros(int count)
{
    if (assignIfChanged(m_numberOfLabeledMacros, count))
        Q_EMIT numberOfLabeledMacrosChanged();
}
