#include "EditorWiring.h"

#include "editor/HSSnippetEditorTextView.h"
#include "editor/SnippetEditorMainView.h"
#include "shell/NavigationModel.h"
#include "shell/ZorvanScrivelApp.h"

#include <QLabel>
#include <QStackedLayout>

namespace {

// The main window's content until the snippet library takes its place: the
// editor of the one selected snippet, or a notice.
class SelectedSnippetEditor : public QWidget
{
public:
    SelectedSnippetEditor()
    {
        auto *layout = new QStackedLayout(this);
        m_notice = new QLabel(QObject::tr("No snippet selected"), this);
        m_notice->setAlignment(Qt::AlignCenter);
        m_notice->setForegroundRole(QPalette::PlaceholderText);
        m_editor = new SnippetEditorMainView(nullptr, this);
        layout->addWidget(m_notice);
        layout->addWidget(m_editor);
        NavigationModel &navigation = NavigationModel::shared();
        QObject::connect(&navigation, &NavigationModel::selectedSnippetsChanged, this, [this] { follow(); });
        follow();
    }

private:
    void follow()
    {
        HSSnippet *snippet = nullptr;
        int count = 0;
        for (HSSnippet *selected : NavigationModel::shared().selectedSnippets()) {
            snippet = selected;
            ++count;
        }
        if (count != 1)
            snippet = nullptr;
        m_editor->setSnippet(snippet);
        static_cast<QStackedLayout *>(layout())->setCurrentWidget(snippet ? static_cast<QWidget *>(m_editor) : m_notice);
    }

    QLabel *m_notice = nullptr;
    SnippetEditorMainView *m_editor = nullptr;
};

} // namespace

void connectSnippetEditor(ZorvanScrivelApp &app)
{
    HSSnippetEditorTextView::installAsSharedEditorTextView();
    ZorvanScrivelApp::SceneContents contents;
    contents.mainWindow = [] { return new SelectedSnippetEditor(); };
    app.setSceneContents(std::move(contents));
}
