#pragma once

#include "editor/SnippetTextEdit.h"
#include "store/RecordPointer.h"
#include "store/Snippet.h"

#include <QPointer>
#include <QTextCharFormat>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Debouncer;
class QTimer;
class QTextDocument;

// Shows one snippet in the shared editor text view and stores the edits:
// after every edit it keeps at most one cursor chip and saves a snapshot of
// the text into the snippet once the user pauses (1.5 s). When the snippet
// changes elsewhere the view reloads; a save still pending for the shown
// snippet is then dropped, and one pending for another snippet is run at
// once, so that no edit is lost when the user moves on. When the formatting
// of an unchanged selection changes, the chips in it take the new formatting.
//
// The text view outlives this wrapper: it belongs to the window manager.
class SnippetEditorTextView : public QWidget
{
    Q_OBJECT

public:
    explicit SnippetEditorTextView(QWidget *parent = nullptr);
    ~SnippetEditorTextView() override;

    Snippet *snippet() const { return m_snippet; }
    // Shows `snippet` (none empties the view).
    void setSnippet(Snippet *snippet);
    SnippetTextEdit *textView() const { return m_textView; }

    bool hasPendingSave() const;
    // Runs the pending save now.
    void flushPendingSave();
    // Runs the pending save of every editor: whoever rewrites a snippet's
    // chips from elsewhere (the macro sheets) calls this first, so that the
    // latest typing is in the text it rewrites.
    static void flushAllPendingSaves();

    // The pause after the last edit before the text is saved; settable for tests.
    static int saveDelayMs();
    static void setSaveDelayMs(int milliseconds);

    // Whether two typing formats count as the same formatting: the same keys,
    // and equal colours, font and underline style.
    static bool formattingAttributesEqual(const QTextCharFormat &old, const QTextCharFormat &current);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the shown text was loaded from: a different one is shown anew.
    struct StoredText {
        SnippetType type;
        QString plainText;
        std::optional<QByteArray> archive;
        bool operator==(const StoredText &) const = default;
    };

    // Another editor takes the one text view: saves what is pending and lets the view go.
    void releaseTextView();
    void scheduleUpdate();
    void updateFromSnippet();
    // Shows `snippet`, whose stored text has the storedTextKey `key`.
    void loadSnippet(Snippet *snippet, const StoredText &key);
    // Shows the next part of a long text, and ends its showing after the last.
    void loadNextPart();
    // Appends the next part; false when the text is gone (changed meanwhile).
    bool appendNextPart();
    // The next part starts after the part that ends at `endOfLast`.
    void setNextPart(int endOfLast);
    void abandonParts();
    void layOutWhatIsIn();
    // Ends the showing of a long text: every part is in, or it is abandoned.
    void finishLoadingParts();
    void stopLoadingParts();
    // Input that reached the view while a long text still arrives, held to be
    // applied in order once it is all there.
    bool holdsInput(QObject *watched, QEvent *event);
    void applyHeldInput();
    void textDidChange();
    // Gives the snippet the copy of the text that the save made.
    void storeCopy();
    void keepOneCursorChip();
    // Whether the text holds macro strings typed out as text, not as chips.
    static bool holdsTypedMacroText(const QTextDocument &document);
    void typingAttributesDidChange(const QTextCharFormat &format);
    StoredText storedTextKey(Snippet *snippet) const;

    // Owned by the window manager, which keeps it for the life of the process.
    SnippetTextEdit *m_textView = nullptr;
    RecordPointer<Snippet> m_snippet;
    // What the shown text was loaded from.
    RecordPointer<Snippet> m_currentSnippet;
    std::optional<StoredText> m_currentText;
    // The chip text of the last save, which the snippet hands back when it
    // reloads; gone once the snippet has dropped it for a text from elsewhere.
    QPointer<const QTextDocument> m_lastSavedDocument;
    // How many changes the shown text has had, and how many it had when last saved.
    quint64 m_textChanges = 0;
    quint64 m_textChangesAtSave = 0;
    std::unique_ptr<Debouncer> m_debouncer;
    std::function<void()> m_pendingSave;
    // The copy a save made, for its snippet, stored in a step of its own.
    RecordPointer<Snippet> m_copyOwner;
    std::unique_ptr<QTextDocument> m_copyToStore;
    std::optional<std::pair<int, int>> m_lastSelectedRange;
    QTextCharFormat m_lastTypingAttributes;
    bool m_loading = false;
    // A long text still being shown, where its next part starts, and whether
    // that part continues a paragraph (after a break only shown).
    QPointer<QTextDocument> m_partsSource;
    int m_nextPartStart = -1;
    bool m_nextPartContinues = false;
    // The selection to show once the last part is in.
    std::pair<int, int> m_selectionAfterParts{0, 0};
    QTimer *m_partTimer = nullptr;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> m_heldInput;
    // Whether the user placed the caret while the parts arrived.
    bool m_caretPlacedWhileArriving = false;
    bool m_updateScheduled = false;
    QList<QMetaObject::Connection> m_snippetConnections;
};
