#pragma once

#include "../store/StoreTestSupport.h"
#include "editor/ChipText.h"
#include "editor/SnippetTextEdit.h"
#include "editor/SnippetEditorTextView.h"
#include "macros/MacroEngineServices.h"
#include "macros/MacroTextAttachment.h"
#include "richtext/RichText.h"
#include "shell/NavigationModel.h"
#include "shell/SheetsModel2.h"
#include "shell/SnippetListModel.h"
#include "shell/WindowsAndViewsManager.h"
#include "store/Snippet.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/SettingsController.h"
#include "store/SnippetRichText.h"
#include "store/SnippetTextAttributes.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

#include <memory>

// Editor tests: a fresh store with the macro engine's services, the shared
// editor text view built as the editor's, short save delays, and an older
// creation date for new snippets so that loading does not select their text.
class EditorTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        SettingsController::resetForTesting();
        installMacroEngineServices();
        updateDefaultTextAttributes();
        SnippetEditorTextView::setSaveDelayMs(40);
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        m_editor.reset();
        delete SnippetTextEdit::shared();
        WindowsAndViewsManager::resetForTesting();
        NavigationModel::resetForTesting();
        SheetsModel2::resetForTesting();
        SnippetListModel::resetForTesting();
        SettingsController::resetForTesting();
        StoreTest::TearDown();
    }

    // A plain-text snippet made some time ago, holding `text`.
    Snippet *plainSnippet(const QString &text, const QString &abbreviation = QString())
    {
        Snippet *snippet = makeSnippet(abbreviation, 0, text);
        if (abbreviation.isEmpty())
            snippet->setAbbreviation(QString());
        snippet->setCreationDate(QDateTime::currentDateTime().addSecs(-60));
        return snippet;
    }

    // A formatted snippet made some time ago from `document`.
    Snippet *formattedSnippet(const QTextDocument &document)
    {
        auto *snippet = controller().context()->insertNewObject<Snippet>();
        snippet->setType(SnippetType::formatted);
        snippet->setAttributedText(document);
        snippet->setCreationDate(QDateTime::currentDateTime().addSecs(-60));
        return snippet;
    }

    // Shows `snippet` in an editor, selected in the main window.
    SnippetEditorTextView &show(Snippet *snippet)
    {
        NavigationModel::shared().setSelectedSnippets({snippet});
        if (!m_editor) {
            m_editor = std::make_unique<SnippetEditorTextView>();
            m_editor->resize(500, 300);
            m_editor->show();
        }
        m_editor->setSnippet(snippet);
        return *m_editor;
    }

    SnippetTextEdit &view() { return *SnippetTextEdit::shared(); }

    // The stored text of a snippet as it would be read after a restart.
    static QString storedPlainText(Snippet *snippet) { return snippet->plainText(); }

    void moveCaret(int position, int anchor = -1)
    {
        QTextCursor cursor(view().document());
        cursor.setPosition(anchor < 0 ? position : anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        view().setTextCursor(cursor);
    }

    int chipCount() { return int(ChipText::chipsIn(*view().document()).size()); }

    bool waitForSave(Snippet *snippet, const QString &expected)
    {
        return waitUntil([&] { return snippet->plainText() == expected; });
    }

    std::unique_ptr<SnippetEditorTextView> m_editor;
};
