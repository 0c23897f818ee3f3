#include "LibraryWiring.h"

#include "editor/AbbreviationTextFieldView.h"
#include "editor/SnippetTextEdit.h"
#include "editor/SnippetEditorView.h"
#include "editor/SnippetSettingsView.h"
#include "library/FoldedSnippetTexts.h"
#include "library/LibraryServices.h"
#include "library/SnippetEditorMainView.h"
#include "macroeditors/MacroEditorBaseView.h"
#include "macroeditors/MacroInsertionMenuView.h"
#include "macroeditors/MacroListView.h"
#include "platform/ServiceRegistry.h"
#include "shell/ZorvanScrivelApp.h"
#include "store/PersistenceController.h"
#include "store/StoreHooks.h"
#include "transfer/MainExportMenu.h"
#include "transfer/SnippetTransfer.h"

#include <QCoreApplication>
#include <QIcon>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <malloc.h>

namespace {

// The main window's parts from the editor, the macro editors, the transfer
// and the settings window.
class AppLibraryServices final : public LibraryServices
{
public:
    explicit AppLibraryServices(ZorvanScrivelApp &app)
        : m_app(app)
    {
    }

    bool offersSnippetEditor() override { return true; }
    QWidget *snippetEditor(Snippet *snippet) override { return new SnippetEditorView(snippet); }
    QDialog *presentSnippetSettings(Snippet *snippet, QWidget *parent) override
    {
        return SnippetSettingsView::present(snippet, parent);
    }
    void addExportMenu(QMenu *menu, const QString &title, CategoryType type, Category *folder) override
    {
        MainExportMenu::Scope scope;
        scope.category = type;
        scope.title = title;
        scope.folder = folder;
        scope.titleNamesPDF = true;
        MainExportMenu::addExportSubmenu(menu, scope);
    }
    QWidget *labeledMacroList() override { return new MacroListView; }
    QWidget *macroEditor() override { return new MacroEditorBaseView; }
    QMenu *insertMacroMenu(QWidget *parent) override { return new MacroInsertionMenuView(parent); }
    QMimeData *dragData(const QList<Snippet *> &snippets) override { return SnippetTransfer::mimeData(snippets); }
    QWidget *readOnlySnippetText(const QTextDocument &text) override
    {
        return SnippetTextEdit::readOnlyView(text);
    }
    void openSettings() override { m_app.openSettingsWindow(); }
    void placeFormatBar(QWidget *editor, QWidget *host) override { SnippetEditorView::placeFormatBar(editor, host); }
    QWidget *abbreviationField(Snippet *snippet, QWidget *parent, std::function<void()> finished) override
    {
        return AbbreviationTextFieldView::forListRow(snippet, parent, std::move(finished));
    }

private:
    ZorvanScrivelApp &m_app;
};

} // namespace

void connectLibrary(ZorvanScrivelApp &app)
{
    // Desktops without an icon theme of their own still get the library's symbols.
    if (!QIcon::hasThemeIcon(QStringLiteral("folder")) && !QIcon::hasThemeIcon(QStringLiteral("folder-symbolic")))
        QIcon::setThemeName(QStringLiteral("Adwaita"));

    ServiceRegistry::install<LibraryServices>(std::make_shared<AppLibraryServices>(app));

    ZorvanScrivelApp::SceneContents contents = app.sceneContents();
    contents.mainWindow = [] {
        // The list's search finds the folded texts ready, even at its first
        // key: they are folded while the window is made, and kept only as long
        // as it is there (an idle tray application holds none of them).
        FoldedSnippetTexts &folded = FoldedSnippetTexts::shared();
        folded.prepare(PersistenceController::shared().context());
        auto *view = new SnippetEditorMainView();
        QObject::connect(view, &QObject::destroyed, &folded, &FoldedSnippetTexts::release);
        // The folding's copies of the texts, and the folded texts once the
        // window goes, are freed at once; glibc keeps such memory for reuse
        // unless told to give it back, and the window is made seldom.
        QObject::connect(
            &folded, &FoldedSnippetTexts::prepared, view, [] { malloc_trim(0); }, Qt::SingleShotConnection);
        const QMetaObject::Connection trimWhenClosed
            = QObject::connect(view, &QObject::destroyed, qApp, [] { malloc_trim(0); });
        // A process that is ending gives everything back anyway; the trim
        // would only hold its exit up.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, view,
                         [trimWhenClosed] { QObject::disconnect(trimWhenClosed); });
        return view;
    };
    app.setSceneContents(contents);
}
