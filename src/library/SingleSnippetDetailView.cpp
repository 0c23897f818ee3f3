/*
 * Hosts one snippet's detail: a toolbar (insert macro, preview toggle, share), a host for the
 * format bar, and a body whose layout is rebuilt into one of three arrangements. Settings changes,
 * record changes and resizes that change the arrangement all go through scheduleRebuild, which
 * coalesces them into a single deferred rebuild(). The editor widget comes from LibraryServices
 * once and outlives rebuilds as a hidden or shown child of the body. The preview is thrown away
 * and rebuilt from the stored text. If the arrangement is unchanged, rebuild only swaps the
 * preview, so the editor keeps its focus and caret.
 */
#include "library/SingleSnippetDetailView.h"

#include "fillin/SnippetMacroReplacementAndPreviewView.h"
#include "fillin/SubstitutionHelper.h"
#include "library/CategoryPresentation.h"
#include "library/LibraryServices.h"
#include "library/MenuBesideText.h"
#include "library/ShareSnippetsAction.h"
#include "store/RecordObservers.h"
#include "store/SettingsController.h"
#include "store/Snippet.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Only these keys affect the toggle or the arrangement; every other setting change is ignored.
bool isArrangementSetting(const QString &key)
{
    return key == QLatin1String("ShowMacroReplacementPreviewInSnippetEditor")
        || key == QLatin1String("ShowPreviewNextToEditorText")
        || key == QLatin1String("ShowTitleAndAbbreviationBelowEditor") || key == QLatin1String("ShowFormatInspector");
}

} // namespace

SingleSnippetDetailView::SingleSnippetDetailView(Snippet *snippet, QWidget *parent)
    : QWidget(parent)
    , m_snippet(snippet)
{
    setObjectName(QStringLiteral("SingleSnippetSplitViewDetailView"));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolbar = new QToolBar;
    m_toolbar->setIconSize(QSize(18, 18));
    // Made for every snippet and shown for those with text: the type can change while the detail shows.
    QMenu *insertMacroMenu = snippet ? LibraryServices::current().insertMacroMenu(m_toolbar) : nullptr;
    if (insertMacroMenu) {
        auto *insertMacro = new QToolButton;
        insertMacro->setObjectName(QStringLiteral("insertMacroButton"));
        insertMacro->setMenu(insertMacroMenu);
        insertMacro->setIcon(insertMacro->menu()->icon());
        insertMacro->setText(insertMacro->menu()->title());
        insertMacro->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        insertMacro->setPopupMode(QToolButton::InstantPopup);
        m_insertMacroItem = m_toolbar->addWidget(insertMacro);
    }
    auto *spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->addWidget(spacer);
    m_previewToggle
        = m_toolbar->addAction(CategoryPresentation::themeIcon(QStringLiteral("view-reveal")), tr("Preview"));
    m_previewToggle->setObjectName(QStringLiteral("previewToggle"));
    m_previewToggle->setCheckable(true);
    // The toggle only writes the stored setting; the arrangement is always worked out from the
    // settings, not from the action's state.
    m_previewToggle->setChecked(SettingsController::shared().showMacroReplacementPreviewInSnippetEditor());
    connect(m_previewToggle, &QAction::toggled, this,
            [](bool on) { SettingsController::shared().setShowMacroReplacementPreviewInSnippetEditor(on); });
    m_toolbar->addAction(ShareSnippetsAction::makeForSelection(m_toolbar));
    layout->addWidget(m_toolbar);

    m_formatBarHost = new QWidget;
    m_formatBarHost->setObjectName(QStringLiteral("formatBarHost"));
    auto *hostLayout = new QVBoxLayout(m_formatBarHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->setSpacing(0);
    layout->addWidget(m_formatBarHost);
    m_body = new QWidget;
    layout->addWidget(m_body, 1);
    // The menu leaves the text it inserts into in sight.
    if (insertMacroMenu)
        new MenuBesideText(insertMacroMenu, m_body);

    connect(&SettingsController::shared(), &SettingsController::settingChanged, this, [this](const QString &key) {
        if (!isArrangementSetting(key))
            return;
        // Keeps the toggle in step when the setting changes elsewhere; setting the same state
        // emits no toggled, so this does not write the setting back.
        m_previewToggle->setChecked(SettingsController::shared().showMacroReplacementPreviewInSnippetEditor());
        scheduleRebuild();
    });
    // The preview follows the stored text: every change of the record rebuilds it.
    connectRecordValueChanged(snippet, this, [this] { scheduleRebuild(); });
    connectRecordObjectChanged(snippet, this, [this] { scheduleRebuild(); });
    rebuild();
}

SingleSnippetDetailView::Arrangement SingleSnippetDetailView::arrangementFor(bool isImage, bool previewMode,
                                                                             bool previewNextToText, int width)
{
    // With preview mode on and the preview beside the text, a width of 599 gives previewOnly and a
    // width of 600 gives sideBySide; image snippets always show their editor alone.
    if (isImage || !previewMode)
        return Arrangement::editorOnly;
    if (!previewNextToText)
        return Arrangement::previewOnly;
    return width >= kSideBySideMinimumWidth ? Arrangement::sideBySide : Arrangement::previewOnly;
}

void SingleSnippetDetailView::scheduleRebuild()
{
    // Several triggers in one pass of the event loop lead to a single rebuild.
    if (m_rebuildScheduled)
        return;
    m_rebuildScheduled = true;
    QTimer::singleShot(0, this, &SingleSnippetDetailView::rebuild);
}

void SingleSnippetDetailView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    SettingsController &settings = SettingsController::shared();
    const bool isImage = m_snippet && m_snippet->type() == SnippetType::image;
    // Rebuilds only when the new width moves the view into a different arrangement.
    if (arrangementFor(isImage, settings.showMacroReplacementPreviewInSnippetEditor(),
                       settings.showPreviewNextToEditorText(), event->size().width())
        != m_arrangement)
        scheduleRebuild();
}

SingleSnippetDetailView::~SingleSnippetDetailView()
{
    // m_editor is a QPointer, so if the editor is already destroyed this deletes nothing.
    delete m_editor;
}

QWidget *SingleSnippetDetailView::makeEditor()
{
    // The one editor of the window is kept across rebuilds of the arrangement.
    if (!m_editor)
        m_editor = LibraryServices::current().snippetEditor(m_snippet);
    // The service may return no editor, so the result is checked again after the request.
    if (m_editor)
        return m_editor;
    // Until an editor is installed the snippet is shown in its preview.
    return makePreview();
}

QWidget *SingleSnippetDetailView::makePreview()
{
    FillInSnippet described{m_snippet->type(), m_snippet->executesAsJavaScript(), m_snippet.data()};
    // Each preview gets its own SubstitutionHelper built from the snippet's current stored text;
    // it is only called while the snippet exists.
    auto helper = std::make_shared<SubstitutionHelper>(*m_snippet->attributedStringText(), true, described);
    auto *preview = new SnippetMacroReplacementAndPreviewView(helper, true);
    preview->setObjectName(QStringLiteral("snippetPreview"));
    return preview;
}

SingleSnippetDetailView::Arrangement SingleSnippetDetailView::currentArrangement() const
{
    SettingsController &settings = SettingsController::shared();
    const Arrangement arrangement
        = arrangementFor(m_snippet->type() == SnippetType::image, settings.showMacroReplacementPreviewInSnippetEditor(),
                         settings.showPreviewNextToEditorText(), width());
    // Without an editor there is only the preview to show.
    if (arrangement == Arrangement::sideBySide && !LibraryServices::current().offersSnippetEditor())
        return Arrangement::previewOnly;
    return arrangement;
}

void SingleSnippetDetailView::replacePreview()
{
    QWidget *fresh = makePreview();
    if (m_arrangement == Arrangement::sideBySide)
        fresh->setFixedWidth(kPreviewWidth);
    // replaceWidget returns the layout item that held the old preview; deleting that item leaves
    // the widget itself alive, so it is hidden now and deleted later.
    delete m_body->layout()->replaceWidget(m_preview, fresh);
    m_preview->hide();
    m_preview->deleteLater();
    m_preview = fresh;
}

void SingleSnippetDetailView::showPreviewBesideTheEditor(const QPointer<QWidget> &focused)
{
    // A preview takes the focus into its first field as it shows; the user
    // typing in the editor keeps it.
    if (isVisible())
        m_preview->show();
    // Focus goes back only if it was in the editor; a deleted widget leaves the QPointer null.
    if (focused && m_editor && (focused == m_editor || m_editor->isAncestorOf(focused)))
        focused->setFocus(Qt::OtherFocusReason);
}

void SingleSnippetDetailView::rebuild()
{
    m_rebuildScheduled = false;
    // The snippet's type can change, so the macro menu is hidden again for images.
    if (m_insertMacroItem)
        m_insertMacroItem->setVisible(m_snippet && m_snippet->type() != SnippetType::image);
    const QPointer<QWidget> focused = QApplication::focusWidget();
    // On the first call the body has no layout yet, so the full build always runs once.
    if (m_snippet && m_body->layout() && currentArrangement() == m_arrangement) {
        // The editor stays where it is, and with it the focus and the caret
        // of the user typing in it; only the preview follows the stored text.
        if (m_preview) {
            replacePreview();
            showPreviewBesideTheEditor(focused);
        }
        return;
    }
    // The editor stays a child of the body: taken out of the window, it
    // would give the focus away in the middle of the user's typing.
    delete m_body->layout();
    // Only direct children are cleared; they are hidden at once and deleted later, because one of
    // them may still be handling an event.
    for (QWidget *child : m_body->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child == m_editor)
            continue;
        child->hide();
        child->deleteLater();
    }
    // The old preview was among the children cleared above.
    m_preview = nullptr;
    if (!m_snippet) {
        // The snippet is gone: nothing to show.
        if (m_editor) {
            LibraryServices::current().placeFormatBar(m_editor, nullptr);
            m_editor->hide();
        }
        return;
    }
    m_arrangement = currentArrangement();
    auto *layout = new QHBoxLayout(m_body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    switch (m_arrangement) {
    case Arrangement::editorOnly: {
        QWidget *editor = makeEditor();
        // Without an installed editor, makeEditor returns a preview; tracking it as m_preview lets
        // later record changes refresh it.
        if (editor != m_editor)
            m_preview = editor;
        layout->addWidget(editor);
        break;
    }
    case Arrangement::previewOnly:
        // The editor is hidden, not deleted, so a later arrangement can show it again.
        if (m_editor)
            m_editor->hide();
        m_preview = makePreview();
        layout->addWidget(m_preview);
        break;
    case Arrangement::sideBySide: {
        QWidget *editor = makeEditor();
        editor->setMinimumWidth(200);
        layout->addWidget(editor, 1);
        auto *divider = new QFrame;
        divider->setFrameShape(QFrame::VLine);
        divider->setFrameShadow(QFrame::Sunken);
        layout->addWidget(divider);
        m_preview = makePreview();
        // The preview keeps a fixed width, and the stretch factor gives all the remaining space to
        // the editor.
        m_preview->setFixedWidth(kPreviewWidth);
        layout->addWidget(m_preview);
        break;
    }
    }
    if (m_editor)
        LibraryServices::current().placeFormatBar(m_editor,
                                                  m_arrangement == Arrangement::sideBySide ? m_formatBarHost : nullptr);
    if (m_editor && m_arrangement != Arrangement::previewOnly)
        m_editor->show();
    // Shows the preview through the helper so that a user typing in the editor keeps the focus.
    if (m_preview && m_arrangement == Arrangement::sideBySide)
        showPreviewBesideTheEditor(focused);
}
