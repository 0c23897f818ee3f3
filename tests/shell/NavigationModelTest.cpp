/*
 * Tests NavigationModel's selection rules, the restore of a stored selection, folder deletion,
 * snippet creation from the clipboard and the macro preview, plus SheetsModel2's handling of the
 * macro string being edited, all against the fake store and services from ShellTest. Both models
 * are shared singletons, so each test sets its stubs and settings before acting on them. The model
 * reads time from a clock the fixture owns, and tests move clockMs to land inside or outside the
 * 0.1 s window in which selection changes are dropped. Asynchronous work such as the restore and
 * the new-snippet step is awaited with waitUntil.
 */
#include "shell/NavigationModel.h"

#include "ShellTest.h"
#include "shell/GlobalSubstitutionPreviewModel.h"
#include "shell/SheetsModel2.h"
#include "shell/SnippetListModel.h"
#include "store/SettingsController.h"
#include "support/CapturedLog.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include <cstdio>

namespace {

// What the model logged in debug mode while `action` ran; at the default
// level it logs nothing, and it never prints on standard output.
template <typename Action> QString loggedInDebugMode(Action action)
{
    // Flushes first so output already buffered goes to the real stream and not into the capture.
    std::fflush(stdout);
    char *buffer = nullptr;
    size_t size = 0;
    // open_memstream grows a heap buffer and reports its address and length through buffer and
    // size, which are only up to date after a flush or close.
    FILE *capture = open_memstream(&buffer, &size);
    FILE *original = stdout;
    // Swaps the global stdout so anything the action prints lands in the buffer.
    stdout = capture;
    QString logged;
    {
        // Debug-level logging is captured only while log is alive, so its text is read inside this
        // block.
        CapturedLog log(true);
        action();
        logged = log.text();
    }
    // Flushes and restores stdout before closing, so buffer and size hold everything printed.
    std::fflush(stdout);
    stdout = original;
    std::fclose(capture);
    const QString printed = QString::fromUtf8(buffer, static_cast<qsizetype>(size));
    // After fclose the buffer belongs to the caller and is released with free.
    std::free(buffer);
    // Any text on standard output fails the calling test.
    EXPECT_EQ(printed, QString());
    return logged;
}

} // namespace

class NavigationModelTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The selection rule drops changes within 0.1 s of the model's
        // creation and of the last change: the tests move its clock.
        model().setClockForTesting([this] { return clockMs; });
        // Starts 120 ms after the model's creation at time 0, so the first change in each test
        // lies outside the 0.1 s window.
        clockMs += 120;
    }

    NavigationModel &model() { return NavigationModel::shared(); }

    // Adds a folder whose UUID and title are both the given text.
    Category *folder(const QString &uuid) { return store.addCategory(uuid, uuid); }

    qint64 clockMs = 0;

    Snippet *snippetIn(Category *category, const QString &uuid, const QString &text = QString())
    {
        FakeShellStore::SnippetRow record;
        record.uuid = uuid;
        record.text = text;
        // A null category gives folderIndex -1, a snippet in no folder.
        record.folderIndex = category ? store.indexOf(category) : -1;
        return store.addSnippet(record);
    }
};

TEST_F(NavigationModelTest, aSecondCategoryChangeWithinATenthOfASecondIsDropped)
{
    model().finishInitiating();
    model().setCategorySelection(CategorySelection::ofType(CategoryType::Code));
    const QString printed = loggedInDebugMode([this] {
        // 50 ms after the last change, inside the window, so this change is dropped.
        clockMs += 50;
        model().setCategorySelection(CategorySelection::ofType(CategoryType::Smart));
    });
    EXPECT_EQ(model().categorySelection(), CategorySelection::ofType(CategoryType::Code));
    // The single line logged for a dropped change.
    EXPECT_EQ(printed, QStringLiteral("nee raus\n"));
}

TEST_F(NavigationModelTest, selectingTheSameFolderAgainKeepsTheSnippetSelection)
{
    model().finishInitiating();
    Category *work = folder(QStringLiteral("work"));
    Snippet *snippet = snippetIn(work, QStringLiteral("s"));
    model().setCategorySelection(CategorySelection::ofFolder(work));
    model().setSelectedSnippets({snippet});
    // Leaves the window, so only the sameness of the folder can drop this change.
    clockMs += 120;
    const QString printed
        = loggedInDebugMode([&] { model().setCategorySelection(CategorySelection::ofFolder(work)); });
    EXPECT_EQ(printed, QStringLiteral("nee raus\n"));
    EXPECT_EQ(model().selectedSnippets(), QSet<Snippet *>{snippet});
}

TEST_F(NavigationModelTest, aCategoryChangeEmptiesTheSnippetsOnlyAfterStartUp)
{
    Snippet *snippet = snippetIn(nullptr, QStringLiteral("s"));
    model().setSelectedSnippets({snippet});
    // finishInitiating has not been called yet, so this category change keeps the snippet
    // selection.
    model().setCategorySelection(CategorySelection::ofType(CategoryType::Code));
    EXPECT_EQ(model().selectedSnippets().size(), 1) << "kept while initiating";

    model().finishInitiating();
    // Leaves the 0.1 s window after the previous change.
    clockMs += 120;
    model().setCategorySelection(CategorySelection::ofType(CategoryType::Smart));
    EXPECT_TRUE(model().selectedSnippets().isEmpty());
}

TEST_F(NavigationModelTest, restoreFallsBackToTheSavedTypeWhenTheFolderIsGone)
{
    Snippet *kept = snippetIn(nullptr, QStringLiteral("kept"));
    SettingsController &settings = SettingsController::shared();
    // A folder UUID that matches no record, so the restore must fall back to the stored type.
    settings.setSelectedCategoryUUID(QStringLiteral("deleted-folder"));
    settings.setSelectedCategoryType(CategoryType::Trash);
    // The UUID gone matches no snippet and is skipped; kept is restored.
    settings.setSelectedSnippetUUIDs({QStringLiteral("kept"), QStringLiteral("gone")});

    model().restoreSelectionIfInitiating();
    // The restore finishes asynchronously and isInitiating turns false when it is done; waits up
    // to 2 s.
    ASSERT_TRUE(waitUntil([this] { return !model().isInitiating(); }, 2000));
    EXPECT_EQ(model().categorySelection(), CategorySelection::ofType(CategoryType::Trash));
    EXPECT_EQ(model().selectedSnippets(), QSet<Snippet *>{kept});
    // The list is also told to scroll to the restored snippet.
    EXPECT_EQ(SnippetListModel::shared().scrollToNextSelection(), kept);
}

// A snippet made or picked while the stored selection is on its way back
// (the window has just opened) stays selected.
TEST_F(NavigationModelTest, aSelectionMadeBeforeTheRestoreIsKept)
{
    snippetIn(nullptr, QStringLiteral("stored"));
    Snippet *made = snippetIn(nullptr, QStringLiteral("made"));
    SettingsController &settings = SettingsController::shared();
    settings.setSelectedCategoryType(CategoryType::Trash);
    settings.setSelectedSnippetUUIDs({QStringLiteral("stored")});

    model().restoreSelectionIfInitiating();
    // Picked before the restore completes, so the restore must neither replace it nor switch to
    // the stored Trash type.
    model().setSelectedSnippets({made});
    ASSERT_TRUE(waitUntil([this] { return !model().isInitiating(); }, 2000));
    EXPECT_EQ(model().selectedSnippets(), QSet<Snippet *>{made});
    EXPECT_NE(model().categorySelection(), CategorySelection::ofType(CategoryType::Trash));
}

TEST_F(NavigationModelTest, anEmptyFolderIsDeletedAtOnceAndAFullOneAsksFirst)
{
    Category *empty = folder(QStringLiteral("empty"));
    // A folder with no snippets is deleted at once, without the alert, with one save.
    model().setCategoryBeingDeleted(empty);
    EXPECT_TRUE(store.record(empty).deleted);
    EXPECT_EQ(model().categoryBeingDeleted(), nullptr);
    EXPECT_FALSE(model().showCategoryDeletionAlert());
    EXPECT_EQ(store.saves, 1);

    Category *full = folder(QStringLiteral("full"));
    snippetIn(full, QStringLiteral("s"));
    model().setCategoryBeingDeleted(full);
    EXPECT_TRUE(model().showCategoryDeletionAlert());
    EXPECT_FALSE(store.record(full).deleted);
    // Closing the alert without confirming forgets the marked folder and keeps it.
    model().setShowCategoryDeletionAlert(false);
    EXPECT_EQ(model().categoryBeingDeleted(), nullptr) << "dismissing the alert forgets the folder";
    EXPECT_FALSE(store.record(full).deleted);
}

TEST_F(NavigationModelTest, confirmingTheDeletionTrashesTheSnippetsAndDeletesTheFolder)
{
    Category *full = folder(QStringLiteral("full"));
    Snippet *a = snippetIn(full, QStringLiteral("a"));
    Snippet *b = snippetIn(full, QStringLiteral("b"));
    Snippet *c = snippetIn(full, QStringLiteral("c"));
    model().setCategoryBeingDeleted(full);
    // Trashes all three snippets in one moveToTrash call, deletes the folder and saves once.
    model().deleteCategoryBeingDeleted();
    EXPECT_TRUE(store.record(full).deleted);
    for (Snippet *snippet : {a, b, c})
        EXPECT_TRUE(store.record(snippet).deletionDate.has_value());
    EXPECT_TRUE(store.calls.contains(QStringLiteral("moveToTrash 3")));
    EXPECT_EQ(store.saves, 1);

    // The first deletion cleared the marked folder, so this call finds nothing to do.
    model().deleteCategoryBeingDeleted();
    EXPECT_EQ(store.saves, 1) << "nothing marked, nothing done";
}

TEST_F(NavigationModelTest, newSnippetFromSelectionNeedsClipboardText)
{
    bool requested = true;
    // The request stub answers true once and false after, so each setOpenEditorWindow below takes
    // one request; requested is set to true again before the second.
    services->onTakeNewSnippetTextRequest = [&requested] { return std::exchange(requested, false); };
    std::optional<QString> clipboard;
    int clipboardReads = 0;
    services->onClipboardPlainText = [&clipboard, &clipboardReads] {
        ++clipboardReads;
        return clipboard;
    };
    // Removes the wait before the clipboard is read, so waitUntil sees the outcome quickly.
    model().setNewSnippetDelayForTesting(0);

    // The clipboard holds no text, so it is read but no snippet is made.
    model().setOpenEditorWindow(true);
    ASSERT_TRUE(waitUntil([&clipboardReads] { return clipboardReads > 0; }));
    EXPECT_FALSE(store.calls.contains(QStringLiteral("newPlainTextSnippet")));

    requested = true;
    clipboard = QStringLiteral("copied text");
    // Snippet creation also needs the model to have finished initiating.
    model().finishInitiating();
    model().setOpenEditorWindow(true);
    ASSERT_TRUE(waitUntil([this] { return model().selectedSnippets().size() == 1; }, 2000));
    Snippet *made = model().selectedSnippets().values().value(0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(store.record(made).text, QStringLiteral("copied text"));
    // The new snippet is selected in the plain-text category and its UUID becomes the stored
    // selection.
    EXPECT_EQ(model().categorySelection(), CategorySelection::ofType(CategoryType::PlainText));
    EXPECT_EQ(SettingsController::shared().selectedSnippetUUIDs(), QStringList{store.uuid(made)});
}

TEST_F(NavigationModelTest, thePreviewExpandsACopyAndLeavesTheSnippetsTextAlone)
{
    // The preview is only built while this setting is on.
    SettingsController::shared().setShowMacroReplacementPreviewInSnippetEditor(true);
    // The expansion stub replaces the nested-snippet macro in whatever document it is given.
    services->onExpandNestedSnippets = [](QTextDocument &text) {
        text.setPlainText(text.toPlainText().replace(QStringLiteral("%snippet:sig%"), QStringLiteral("Best, Ann")));
    };
    Snippet *snippet = snippetIn(nullptr, QStringLiteral("s"), QStringLiteral("Hi %snippet:sig%"));

    model().setSelectedSnippets({snippet});

    const auto preview = GlobalSubstitutionPreviewModel::shared().snippetMacroReplacementString();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->toPlainText(), QStringLiteral("Hi Best, Ann"));
    // The expansion ran on a copy, so the stored text keeps its macro.
    EXPECT_EQ(store.record(snippet).text, QStringLiteral("Hi %snippet:sig%"));

    model().setSelectedSnippets({});
    // With no snippet selected there is no preview.
    EXPECT_EQ(GlobalSubstitutionPreviewModel::shared().snippetMacroReplacementString(), nullptr);
}

TEST_F(NavigationModelTest, selectingSnippetsClosesTheMacroSheet)
{
    const auto *chip = reinterpret_cast<const MacroTextAttachment *>(&store);
    SheetsModel2::shared().setSelectedMacroTextAttachment(chip);
    // Selecting snippets clears whichever macro chip the sheet had open.
    model().setSelectedSnippets({snippetIn(nullptr, QStringLiteral("s"))});
    EXPECT_EQ(SheetsModel2::shared().selectedMacroTextAttachment(), nullptr);
}

TEST_F(NavigationModelTest, propertiesNotifyOnlyOnRealChanges)
{
    // Counts change notifications; the second identical set must not emit.
    QSignalSpy counts(&model(), &NavigationModel::numberOfSnippetsChanged);
    model().setNumberOfSnippets(CategoryType::Trash, 3);
    model().setNumberOfSnippets(CategoryType::Trash, 3);
    EXPECT_EQ(counts.count(), 1);
    EXPECT_EQ(model().numberOfSnippets(CategoryType::Trash), 3);

    QSignalSpy welcome(&model(), &NavigationModel::openWelcomeWindowChanged);
    // The welcome window is closed at this point, so setting false again is no change and emits
    // nothing.
    model().setOpenWelcomeWindow(false);
    EXPECT_EQ(welcome.count(), 0);
}

class SheetsModel2Test : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Every chip yields the same macro string, whatever attachment is passed.
        services->onMacroStringOf
            = [](const MacroTextAttachment *) { return QStringLiteral("%textfield:label=Name:textfield%"); };
        // Counts how often the labelled macros are recounted.
        services->onCountLabeledMacros = [this] { return ++recounts; };
    }
    int recounts = 0;
};

TEST_F(SheetsModel2Test, selectingAChipCopiesItsMacroStringEveryTime)
{
    SheetsModel2 &sheets = SheetsModel2::shared();
    const auto *chip = reinterpret_cast<const MacroTextAttachment *>(&store);
    sheets.setSelectedMacroTextAttachment(chip);
    EXPECT_EQ(sheets.macroStringBeingEdited(), QStringLiteral("%textfield:label=Name:textfield%"));
    // Re-selecting the same chip below throws this edit away and copies the chip's string again.
    sheets.setMacroStringBeingEdited(QStringLiteral("edited"));
    sheets.setSelectedMacroTextAttachment(chip);
    EXPECT_EQ(sheets.macroStringBeingEdited(), QStringLiteral("%textfield:label=Name:textfield%"));
}

TEST_F(SheetsModel2Test, noneIsIgnoredWhileTheMacrosCategoryIsShown)
{
    SheetsModel2 &sheets = SheetsModel2::shared();
    sheets.setMacroStringBeingEdited(QStringLiteral("one"));
    // A changed string triggers one recount.
    EXPECT_EQ(recounts, 1);
    sheets.setMacroStringBeingEdited(QStringLiteral("one"));
    EXPECT_EQ(recounts, 1) << "an unchanged string does not recount";

    // While the Macros category is shown, clearing the string is ignored and the previous one
    // stays.
    NavigationModel::shared().setCategorySelectionStored(CategorySelection::ofType(CategoryType::Macros));
    sheets.setMacroStringBeingEdited(std::nullopt);
    EXPECT_EQ(sheets.macroStringBeingEdited(), QStringLiteral("one"));

    // In any other category, here Code, clearing takes effect and recounts once more.
    NavigationModel::shared().setCategorySelectionStored(CategorySelection::ofType(CategoryType::Code));
    sheets.setMacroStringBeingEdited(std::nullopt);
    EXPECT_EQ(sheets.macroStringBeingEdited(), std::nullopt);
    EXPECT_EQ(recounts, 2);
}
