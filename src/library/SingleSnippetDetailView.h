#pragma once

#include "store/RecordPointer.h"

#include <QPointer>
#include <QWidget>

class Snippet;
class QAction;
class QBoxLayout;
class QToolBar;

// The detail of one snippet: the editor, the macro preview, or both side by
// side, as the preview settings and the width of the detail allow. An image
// snippet shows its editor (the image grid) alone. The preview is built
// afresh from the stored text whenever the snippet or a setting changes.
class SingleSnippetDetailView : public QWidget
{
    Q_OBJECT

public:
    // The side-by-side arrangement needs this width; its preview is this wide.
    static constexpr int kSideBySideMinimumWidth = 600;
    static constexpr int kPreviewWidth = 300;

    enum class Arrangement { editorOnly, previewOnly, sideBySide };

    explicit SingleSnippetDetailView(Snippet *snippet, QWidget *parent = nullptr);
    ~SingleSnippetDetailView() override;

    Snippet *snippet() const { return m_snippet; }
    Arrangement arrangement() const { return m_arrangement; }
    // The arrangement for a snippet type, the settings and a width.
    static Arrangement arrangementFor(bool isImage, bool previewMode, bool previewNextToText, int width);
    QAction *previewToggle() const { return m_previewToggle; }
    QWidget *formatBarHost() const { return m_formatBarHost; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Arrangement currentArrangement() const;
    void rebuild();
    void replacePreview();
    void showPreviewBesideTheEditor(const QPointer<QWidget> &focused);
    void scheduleRebuild();
    QWidget *makeEditor();
    QWidget *makePreview();

    RecordPointer<Snippet> m_snippet;
    Arrangement m_arrangement = Arrangement::editorOnly;
    QToolBar *m_toolbar = nullptr;
    QAction *m_previewToggle = nullptr;
    QAction *m_insertMacroItem = nullptr;
    // Above the body: the editor's formatting bar while the preview is beside
    // the editor, so that the bar spans both.
    QWidget *m_formatBarHost = nullptr;
    QWidget *m_body = nullptr;
    QBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_editor;
    QPointer<QWidget> m_preview;
    bool m_rebuildScheduled = false;
};
