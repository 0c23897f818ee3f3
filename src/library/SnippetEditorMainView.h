#pragma once

#include <QPointer>
#include <QWidget>

class QDialog;
class QSplitter;
class QStackedLayout;
class SidebarListView;
class SnippetsListView;

// The content of the main window "Snippet Editor": three columns, the
// sidebar, what the sidebar selection holds (a snippet list, the examples,
// the labelled macros, or a placeholder) and the detail. It presents the
// folder and snippet settings sheets while the sheets model holds one, and
// the macro edit sheet while a macro chip is opened.
class SnippetEditorMainView : public QWidget
{
    Q_OBJECT

public:
    // Collapsed columns are opened again once, this long after the window is first shown.
    static constexpr int kReopenColumnsDelayMs = 1000;

    explicit SnippetEditorMainView(QWidget *parent = nullptr);

    SidebarListView *sidebar() const { return m_sidebar; }
    QSplitter *splitter() const { return m_splitter; }
    // The current content and detail column.
    QWidget *content() const { return m_content; }
    QWidget *detail() const { return m_detail; }
    // The snippet list, when the content column shows one.
    SnippetsListView *snippetList() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuildContent();
    void rebuildDetail();
    void replaceColumn(int column, QWidget *&current, QWidget *next);
    void presentFolderSheet();
    void presentSnippetSheet();
    void presentMacroSheet();
    QDialog *makeSheet(const QString &title, QWidget *content);

    QSplitter *m_splitter = nullptr;
    SidebarListView *m_sidebar = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_detail = nullptr;
    QPointer<QDialog> m_folderSheet;
    QPointer<QDialog> m_snippetSheet;
    QPointer<QDialog> m_macroSheet;
};
