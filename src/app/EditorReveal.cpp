/*
 * Opens the main window, then after a fixed delay selects the snippet there, first choosing its
 * folder or All Snippets so that the list contains it.
 */
#include "EditorReveal.h"

#include "shell/NavigationModel.h"
#include "shell/ZorvanScrivelApp.h"
#include "store/RecordPointer.h"
#include "store/Snippet.h"

#include <QTimer>

namespace {
// The main window needs this long to build its sidebar and list.
constexpr int kRevealDelayMs = 200;
} // namespace

void revealSnippetInEditor(ZorvanScrivelApp &app, Snippet *snippet)
{
    app.openEditorWindow();
    // A RecordPointer is captured instead of the raw pointer, so a snippet deleted during the
    // delay is skipped. The app is the timer's context, so the callback does not run once the app
    // is gone.
    QTimer::singleShot(kRevealDelayMs, &app, [record = RecordPointer<Snippet>(snippet)] {
        if (!record)
            return;
        NavigationModel &navigation = NavigationModel::shared();
        if (Category *folder = record->category())
            navigation.setCategorySelection(CategorySelection::ofFolder(folder));
        else
            navigation.setCategorySelection(CategorySelection::ofType(CategoryType::AllSnippets));
        navigation.selectSnippets(record);
    });
}
