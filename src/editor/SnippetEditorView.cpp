/*
 * Builds and keeps current the editor of one snippet: a vertical layout with an optional
 * formatting bar, then either a text view or an image grid, then an optional settings bar. Calls
 * to setSnippet, type changes of the snippet and changes to the two settings keys all lead to
 * rebuild, which creates, reuses or deletes each part to match. The formatting bar may instead sit
 * in a host widget's layout, which changes where the text part is inserted.
 */
#include "editor/SnippetEditorView.h"

#include "editor/EditorSnippetSettingsView.h"
#include "editor/SnippetEditorTextView.h"
#include "editor/SnippetImagesView.h"
#include "editor/SnippetTextStyleFormatEditorBar.h"
#include "editor/TextEditorViewModel.h"
#include "store/RecordObservers.h"
#include "store/SettingsController.h"
#include "store/Snippet.h"

#include <QVBoxLayout>

SnippetEditorView::SnippetEditorView(Snippet *snippet, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SnippetEditorView"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    connect(&SettingsController::shared(), &SettingsController::settingChanged, this, [this](const QString &key) {
        if (key == QLatin1String("ShowFormatInspector") || key == QLatin1String("ShowTitleAndAbbreviationBelowEditor"))
            rebuild();
    });
    setSnippet(snippet);
}

SnippetEditorView::~SnippetEditorView()
{
    // While it has a host, the bar is parented there rather than to this view, so it needs an
    // explicit delete. The QPointer gives null once the bar is gone, and deleting null does
    // nothing.
    delete m_formatBar.data();
}

void SnippetEditorView::setFormatBarHost(QWidget *host)
{
    if (host == m_formatBarHost)
        return;
    m_formatBarHost = host;
    placeFormatBar();
}

void SnippetEditorView::placeFormatBar(QWidget *editor, QWidget *host)
{
    if (auto *view = qobject_cast<SnippetEditorView *>(editor))
        view->setFormatBarHost(host);
}

void SnippetEditorView::placeFormatBar()
{
    SnippetTextStyleFormatEditorBar *bar = m_formatBar.data();
    if (!bar)
        return;
    // A host without a layout cannot take the bar, so the bar goes back to the top of this view's
    // own layout.
    if (QWidget *host = m_formatBarHost.data(); host && host->layout()) {
        host->layout()->addWidget(bar);
    } else {
        bar->setParent(this);
        m_layout->insertWidget(0, bar);
    }
    bar->show();
}

void SnippetEditorView::setSnippet(Snippet *snippet)
{
    // m_shownType starts at -1, so the first call always rebuilds, even for a null snippet. A null
    // snippet then sets it to -2, so later null calls return here.
    if (snippet == m_snippet && m_shownType != -1)
        return;
    disconnect(m_typeConnection);
    m_snippet = snippet;
    m_typeConnection = connectRecordValueChanged(snippet, this, [this](const QString &key) {
        Snippet *shown = m_snippet.data();
        // Only a type change needs a rebuild; other changes to the formatted value leave the parts
        // as they are.
        if (key == QLatin1String("formatted") && shown && int(shown->type()) != m_shownType)
            rebuild();
    });
    rebuild();
}

void SnippetEditorView::rebuild()
{
    const SettingsController &settings = SettingsController::shared();
    Snippet *snippet = m_snippet.data();
    const bool isImage = snippet && snippet->type() == SnippetType::image;
    const bool showFormatBar = snippet && settings.showFormatInspector() && snippet->type() == SnippetType::formatted;
    const bool showSettingsBar = snippet && settings.showTitleAndAbbreviationBelowEditor();
    m_shownType = snippet ? int(snippet->type()) : -2;

    if (showFormatBar && !m_formatBar) {
        m_formatBar = new SnippetTextStyleFormatEditorBar(TextEditorViewModel::shared(), this);
        placeFormatBar();
    } else if (!showFormatBar && m_formatBar) {
        delete m_formatBar.data();
    }
    // The bar holds index 0 only when it is in this layout; with a host it takes no slot there, so
    // the text part goes first.
    const int textIndex = m_formatBar && m_layout->indexOf(m_formatBar.data()) >= 0 ? 1 : 0;

    if (isImage) {
        delete std::exchange(m_textEditor, nullptr);
        if (!m_imagesView) {
            m_imagesView = new SnippetImagesView(snippet, this);
            m_layout->insertWidget(textIndex, m_imagesView, 1);
        } else {
            m_imagesView->setSnippet(snippet);
        }
    } else {
        delete std::exchange(m_imagesView, nullptr);
        if (!m_textEditor) {
            m_textEditor = new SnippetEditorTextView(this);
            m_layout->insertWidget(textIndex, m_textEditor, 1);
        }
        m_textEditor->setSnippet(snippet);
    }

    // A settings bar is built for one snippet, so a new snippet replaces it instead of updating
    // it.
    if (m_settingsBar && (!showSettingsBar || m_settingsBar->selectedSnippet() != snippet))
        delete std::exchange(m_settingsBar, nullptr);
    if (showSettingsBar && !m_settingsBar) {
        m_settingsBar = new EditorSnippetSettingsView(snippet, this);
        m_layout->addWidget(m_settingsBar);
    }
}
