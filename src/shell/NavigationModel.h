#pragma once

#include "platform/SharedInstance.h"
#include "store/Category.h"
#include "store/CategorySelection.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <optional>

class Snippet;
class MacroTextAttachment;

// The one model through which the application moves between windows and
// selections: the two flags that open the main and the welcome window, the
// main window's category and snippet selection with their rules, the
// sidebar's counts, the deletion of a folder and the dragged macro chip.
// Main thread only. A property notifies only when its value really changes.
class NavigationModel : public QObject
{
    Q_OBJECT

public:
    static NavigationModel &shared() { return SharedInstance<NavigationModel>::get(); }
    static void resetForTesting() { SharedInstance<NavigationModel>::reset(); }

    // True asks the application to open the main window; it sets the flag
    // back. Every assignment of true also serves a pending "New Snippet from
    // Selection".
    bool openEditorWindow() const { return m_openEditorWindow; }
    void setOpenEditorWindow(bool open);
    bool openWelcomeWindow() const { return m_openWelcomeWindow; }
    void setOpenWelcomeWindow(bool open);

    bool isInitiating() const { return m_isInitiating; }

    std::optional<CategorySelection> categorySelection() const { return m_categorySelection; }
    // The selection rule: drops a change within 0.1 s of the last one and an
    // unchanged value (printing "nee raus"); otherwise selects, and empties
    // the snippet selection unless the model is still initiating.
    void setCategorySelection(const std::optional<CategorySelection> &selection);
    // The stored selection without the rule, for views bound to it.
    void setCategorySelectionStored(const std::optional<CategorySelection> &selection);
    // The selected category's type: Folder for a folder; none without a selection.
    std::optional<CategoryType> selectedCategoryType() const;

    const QSet<Snippet *> &selectedSnippets() const { return m_selectedSnippets; }
    // The snippet-selection rule: an unchanged set does nothing; otherwise
    // selects, closes the macro chip's sheet and refreshes the editor's preview.
    void setSelectedSnippets(const QSet<Snippet *> &snippets);
    // The stored selection without the rule, for views bound to it.
    void setSelectedSnippetsStored(const QSet<Snippet *> &snippets);

    // The sidebar's count of a built-in category (All Snippets, Plain Text,
    // Formatted, Image, Code, Smart, Trash); written by the store.
    int numberOfSnippets(CategoryType type) const;
    void setNumberOfSnippets(CategoryType type, int count);
    int numberOfLabeledMacros() const { return m_numberOfLabeledMacros; }

    // The example chosen in the Examples category, by its identifier.
    std::optional<QString> selectedExampleSnippet() const { return m_selectedExampleSnippet; }
    void setSelectedExampleSnippet(const std::optional<QString> &identifier);

    Category *categoryBeingDeleted() const { return m_categoryBeingDeleted; }
    // A folder without snippets is deleted at once; one with snippets raises
    // the deletion confirmation.
    void setCategoryBeingDeleted(Category *folder);
    bool showCategoryDeletionAlert() const { return m_showCategoryDeletionAlert; }
    // False also forgets the folder marked for deletion.
    void setShowCategoryDeletionAlert(bool show);
    // The confirmation's "Delete": moves the marked folder's snippets to the
    // trash, deletes the folder and saves.
    void deleteCategoryBeingDeleted();

    const MacroTextAttachment *textAttachmentBeingDragged() const { return m_textAttachmentBeingDragged; }
    void setTextAttachmentBeingDragged(const MacroTextAttachment *chip);

    void newSnippetFromClipboard();
    void selectSnippets(Snippet *snippet);
    void scrollToSnippet(Snippet *snippet);
    void restoreSelection();
    void restoreSelectionIfInitiating();
    void finishInitiating();
    void makeSnippetFromClipboardIfRequested();
    // The count follows from the event loop.
    void updateNumberOfLabeledMacros();

    // Tests: the clock (ms) that the rule of a tenth of a second between
    // folder selections reads, and the wait before a snippet is made from
    // the clipboard, so that no test depends on how fast the machine is.
    void setClockForTesting(std::function<qint64()> clock);
    void setNewSnippetDelayForTesting(int milliseconds) { m_newSnippetDelayMs = milliseconds; }

Q_SIGNALS:
    void openEditorWindowChanged(bool open);
    void openWelcomeWindowChanged(bool open);
    void isInitiatingChanged();
    void categorySelectionChanged();
    void selectedSnippetsChanged();
    void numberOfSnippetsChanged(CategoryType type);
    void numberOfLabeledMacrosChanged();
    void selectedExampleSnippetChanged();
    void categoryBeingDeletedChanged();
    void showCategoryDeletionAlertChanged(bool show);
    void textAttachmentBeingDraggedChanged();

private:
    friend class SharedInstance<NavigationModel>;
    NavigationModel();
    void setNumberOfLabeledMacros(int count);
    qint64 now() const { return m_testClock ? m_testClock() : m_clock.elapsed(); }

    void refreshPreview();

    bool m_openEditorWindow = false;
    bool m_openWelcomeWindow = false;
    bool m_isInitiating = true;
    QElapsedTimer m_clock;
    std::function<qint64()> m_testClock;
    int m_newSnippetDelayMs = 612;
    qint64 m_lastSelectionCategoryChange = 0;
    // Counts every change of either selection.
    quint64 m_selectionChanges = 0;
    std::optional<CategorySelection> m_categorySelection;
    std::map<CategoryType, int> m_numberOfSnippets;
    int m_numberOfLabeledMacros = 0;
    std::optional<QString> m_selectedExampleSnippet;
    QSet<Snippet *> m_selectedSnippets;
    Category *m_categoryBeingDeleted = nullptr;
    bool m_showCategoryDeletionAlert = false;
    const MacroTextAttachment *m_textAttachmentBeingDragged = nullptr;
};
