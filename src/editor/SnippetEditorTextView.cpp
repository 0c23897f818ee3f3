#include "editor/SnippetEditorTextView.h"

#include "editor/ChipText.h"
#include "editor/DisplayParagraphs.h"
#include "macros/MacroTextAttachment.h"
#include "platform/ServiceRegistry.h"
#include "richtext/RichText.h"
#include "shell/Debouncer.h"
#include "shell/NavigationModel.h"
#include "store/PersistenceController.h"
#include "store/RecordObservers.h"
#include "store/RecordPointer.h"
#include "store/Snippet.h"
#include "store/SnippetTextAttributes.h"
#include "store/StoreHooks.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QVBoxLayout>

namespace {

int g_saveDelayMs = 1500;
QList<SnippetEditorTextView *> g_editors;
// A snippet this young shows with its whole text selected, ready to be typed over.
constexpr qint64 kNewSnippetAgeMs = 2000;

} // namespace

int SnippetEditorTextView::saveDelayMs()
{
    return g_saveDelayMs;
}

void SnippetEditorTextView::setSaveDelayMs(int milliseconds)
{
    g_saveDelayMs = milliseconds;
}

SnippetEditorTextView::SnippetEditorTextView(QWidget *parent)
    : QWidget(parent)
    , m_textView(SnippetTextEdit::shared())
    , m_debouncer(std::make_unique<Debouncer>(this, g_saveDelayMs))
    , m_partTimer(new QTimer(this))
{
    m_partTimer->setInterval(0);
    connect(m_partTimer, &QTimer::timeout, this, &SnippetEditorTextView::loadNextPart);
    // The one text view moves here: the editor that held it saves what it
    // still owes its snippet now and lets go, so that neither the next
    // snippet's text is saved into its snippet nor is the view hidden when it goes.
    for (SnippetEditorTextView *previous : std::as_const(g_editors))
        previous->releaseTextView();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_textView);
    m_textView->show();
    g_editors << this;
    connect(m_textView, &QTextEdit::textChanged, this, &SnippetEditorTextView::textDidChange);
    connect(m_textView, &QTextEdit::currentCharFormatChanged, this, &SnippetEditorTextView::typingAttributesDidChange);
    connect(m_textView, &QTextEdit::cursorPositionChanged, this, [this] {
        if (!m_loading && m_nextPartStart >= 0)
            m_caretPlacedWhileArriving = true;
    });
    m_textView->installEventFilter(this);
    m_textView->viewport()->installEventFilter(this);
    connect(&PersistenceController::shared(), &PersistenceController::aboutToSave, this,
            &SnippetEditorTextView::flushPendingSave);
}

SnippetEditorTextView::~SnippetEditorTextView()
{
    g_editors.removeAll(this);
    flushPendingSave();
    stopLoadingParts();
    if (m_textView) {
        disconnect(m_textView, nullptr, this, nullptr);
        m_textView->removeEventFilter(this);
        m_textView->viewport()->removeEventFilter(this);
        // The window manager keeps the one text view for the next editor; an
        // editor made before this one went (another snippet selected) has
        // taken it already and keeps showing it.
        if (m_textView->parentWidget() == this) {
            m_textView->hide();
            m_textView->setParent(nullptr);
        }
    }
}

void SnippetEditorTextView::releaseTextView()
{
    if (!m_textView)
        return;
    flushPendingSave();
    stopLoadingParts();
    disconnect(m_textView, nullptr, this, nullptr);
    m_textView->removeEventFilter(this);
    m_textView->viewport()->removeEventFilter(this);
    m_textView = nullptr;
}

bool SnippetEditorTextView::hasPendingSave() const
{
    return m_debouncer->isPending() || m_copyToStore;
}

void SnippetEditorTextView::flushPendingSave()
{
    if (m_debouncer->isPending()) {
        m_debouncer->cancel();
        std::function<void()> save = std::exchange(m_pendingSave, nullptr);
        if (save)
            save();
    }
    storeCopy();
}

void SnippetEditorTextView::flushAllPendingSaves()
{
    for (SnippetEditorTextView *editor : std::as_const(g_editors))
        editor->flushPendingSave();
}

void SnippetEditorTextView::setSnippet(Snippet *snippet)
{
    if (snippet == m_snippet && snippet)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_snippetConnections))
        disconnect(connection);
    m_snippetConnections.clear();
    // An edit of the snippet shown before is saved before another one is shown.
    if (snippet != m_currentSnippet)
        flushPendingSave();
    m_snippet = snippet;
    if (snippet) {
        m_snippetConnections << connectRecordObjectChanged(snippet, this, [this] { scheduleUpdate(); });
        m_snippetConnections << connectRecordValueChanged(snippet, this, [this] { scheduleUpdate(); });
    }
    updateFromSnippet();
}

namespace {

// How much of a long text is shown in one step: laying out this much takes
// a few tens of milliseconds.
constexpr int kCharactersPerPart = 20'000;
// A picture is decoded as it is laid out, which takes as long as laying out
// about this many characters.
constexpr int kCharactersPerPicture = 4'000;

int picturesIn(const QTextBlock &block)
{
    int pictures = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().isImageFormat())
            pictures += it.fragment().length();
    }
    return pictures;
}

// Where the part of `text` that starts at `start` (a paragraph's start or a
// break shown in a long paragraph) ends: after the shown block that brings it
// to kCharactersPerPart, without its break, so that a part ends where a block
// of the editor does.
int endOfPart(const QTextDocument &text, int start)
{
    int weight = 0;
    int from = start;
    QTextBlock block = text.findBlock(start);
    for (;;) {
        const int end = DisplayParagraphs::endOfShownBlock(block, from);
        weight += end - from + 1 + (from == block.position() ? kCharactersPerPicture * picturesIn(block) : 0);
        const bool paragraphEnds = end == block.position() + block.length() - 1;
        if (weight >= kCharactersPerPart || (paragraphEnds && !block.next().isValid()))
            return std::min(end, int(ChipText::length(text)));
        if (paragraphEnds) {
            block = block.next();
            from = block.position();
        } else {
            from = end;
        }
    }
}

bool endsParagraph(const QTextDocument &text, int position)
{
    const QTextBlock block = text.findBlock(position);
    return position == block.position() + block.length() - 1;
}

QTextDocumentFragment partOf(QTextDocument &text, int start, int end)
{
    QTextCursor range(&text);
    range.setPosition(start);
    range.setPosition(end, QTextCursor::KeepAnchor);
    return range.selection();
}

// Inserts the text of `source` from `start` to `end` at `cursor`. What lies
// after a break shown inside a paragraph goes in as characters: a fragment
// taken from inside a list item would start a new item when inserted.
void insertRun(QTextCursor &cursor, QTextDocument &source, int start, int end)
{
    const QTextBlock block = source.findBlock(start);
    if (start > block.position()) {
        const int blockEnd = std::min(end, block.position() + block.length() - 1);
        QTextCursor piece(&source);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = std::max(start, fragment.position());
            const int to = std::min(blockEnd, fragment.position() + fragment.length());
            if (from >= to)
                continue;
            piece.setPosition(from);
            piece.setPosition(to, QTextCursor::KeepAnchor);
            cursor.insertText(piece.selectedText(), fragment.charFormat());
        }
        start = blockEnd;
    }
    if (start < end)
        cursor.insertFragment(partOf(source, start, end));
}

// Inserts the text of `source` from `start` to `end` at `cursor`, its long
// paragraphs shown in blocks of their own.
void insertShown(QTextCursor &cursor, QTextDocument &source, int start, int end)
{
    int from = start;
    int runStart = start;
    QTextBlock block = source.findBlock(start);
    for (;;) {
        const int pieceEnd = DisplayParagraphs::endOfShownBlock(block, from);
        if (pieceEnd >= end)
            break;
        if (pieceEnd == block.position() + block.length() - 1) {
            block = block.next();
            from = block.position();
            continue;
        }
        insertRun(cursor, source, runStart, pieceEnd);
        DisplayParagraphs::insertShownBreak(cursor, block, ChipText::formatOfCharacter(source, pieceEnd));
        runStart = from = pieceEnd;
    }
    insertRun(cursor, source, runStart, end);
}

// The length of `text` as shown, with the breaks of its long paragraphs.
int shownLength(const QTextDocument &text)
{
    int breaks = 0;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        const int end = block.position() + block.length() - 1;
        for (int from = DisplayParagraphs::endOfShownBlock(block, block.position()); from < end;
             from = DisplayParagraphs::endOfShownBlock(block, from))
            ++breaks;
    }
    return int(ChipText::length(text)) + breaks;
}

bool holdsLongParagraphs(const QTextDocument &text)
{
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        if (block.length() - 1 > DisplayParagraphs::kLongestBlock)
            return true;
    }
    return false;
}

} // namespace

SnippetEditorTextView::StoredText SnippetEditorTextView::storedTextKey(Snippet *snippet) const
{
    // The texts are shared with the snippet, not copied: comparing them is
    // cheap even for a long text.
    return {snippet->type(), snippet->plainText(), snippet->text()};
}

void SnippetEditorTextView::scheduleUpdate()
{
    // A change arrives in several signals, and the snippet's derived texts are
    // current only after the last: the view follows once they are all in.
    if (m_updateScheduled)
        return;
    m_updateScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_updateScheduled = false;
            updateFromSnippet();
        },
        Qt::QueuedConnection);
}

void SnippetEditorTextView::updateFromSnippet()
{
    Snippet *snippet = m_snippet.data();
    if (m_loading || !m_textView)
        return;
    if (!snippet) {
        stopLoadingParts();
        m_loading = true;
        m_textView->clear();
        m_textView->document()->clearUndoRedoStacks();
        m_loading = false;
        m_currentSnippet = nullptr;
        m_currentText.reset();
        return;
    }
    // A new snippet receives its initial text a moment after it is made:
    // what the user typed into it while it was still blank stays, and is saved.
    if (m_currentSnippet.data() == snippet && hasPendingSave() && m_currentText && m_currentText->plainText.isEmpty())
        return;
    const StoredText key = storedTextKey(snippet);
    if (m_currentSnippet.data() == snippet && m_currentText == key) {
        if (m_textView->snippetType() != snippet->type())
            m_textView->setSnippetType(snippet->type());
        return;
    }
    loadSnippet(snippet, key);
}

void SnippetEditorTextView::loadSnippet(Snippet *snippet, const StoredText &key)
{
    QTextDocument *chipText = snippet->attributedStringTextWithAttachmetns();
    const bool sameSnippet = m_currentSnippet.data() == snippet;
    m_textView->setSnippetType(snippet->type());
    // The echo of our own save: the text on screen is what was saved, or that
    // and the keys typed since, which the pending save holds. It stays as it
    // is, with its caret and undo history. A text not changed since the save
    // is that copy and is not compared again, which for a long text would
    // take as long as the copy did.
    if (sameSnippet && chipText && chipText == m_lastSavedDocument.data()
        && (hasPendingSave() || m_textChangesAtSave == m_textChanges
            || ChipText::sameContent(*m_textView->document(), *chipText))) {
        m_currentText = key;
        return;
    }
    if (sameSnippet) {
        // The snippet changed elsewhere: a save of the older text must not overwrite it.
        m_debouncer->cancel();
        m_pendingSave = nullptr;
        m_copyToStore.reset();
    }
    QTextCursor selection = m_textView->textCursor();
    const int anchor = selection.anchor();
    const int position = selection.position();
    const int previousLength = int(ChipText::length(*m_textView->document()));
    stopLoadingParts();
    if (!sameSnippet)
        m_heldInput.clear();

    m_loading = true;
    QTextDocument *document = m_textView->document();
    const int storedLength = int(ChipText::length(*chipText));
    const int firstPartEnd = endOfPart(*chipText, 0);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(chipText->begin().blockFormat());
    // An empty text has no character to take the font from: what is typed
    // gets the font of the snippet's type (monospaced for code).
    cursor.setBlockCharFormat(chipText->isEmpty() ? textAttributes(snippet->type()) : chipText->begin().charFormat());
    if (firstPartEnd < storedLength || holdsLongParagraphs(*chipText))
        insertShown(cursor, *chipText, 0, firstPartEnd);
    else
        cursor.insertFragment(QTextDocumentFragment(chipText));
    cursor.endEditBlock();
    // Where the text is all in, its length as shown, with the breaks of long paragraphs.
    const int length = firstPartEnd < storedLength ? shownLength(*chipText) : int(ChipText::length(*document));
    m_textView->installChipRenderer();
    if (!sameSnippet)
        document->clearUndoRedoStacks();
    m_currentText = key;
    m_currentSnippet = snippet;

    if (snippet->creationDate().msecsTo(QDateTime::currentDateTime()) < kNewSnippetAgeMs) {
        m_selectionAfterParts = {0, length};
    } else if (sameSnippet) {
        // Typed macro text became a chip before the caret: the caret keeps its place after it.
        const int shift = length - previousLength;
        m_selectionAfterParts = {std::clamp(anchor + shift, 0, length), std::clamp(position + shift, 0, length)};
    } else {
        m_selectionAfterParts = {std::clamp(anchor, 0, length), std::clamp(position, 0, length)};
    }
    m_loading = false;
    if (firstPartEnd < storedLength) {
        // The rest follows a part at a time; nothing is typed into a text
        // that is not all there.
        m_partsSource = chipText;
        setNextPart(firstPartEnd);
        m_caretPlacedWhileArriving = false;
        // The caret shows where it will be, so that what is typed meanwhile lands there.
        QTextCursor caret(document);
        caret.setPosition(std::min(m_selectionAfterParts.first, firstPartEnd));
        caret.setPosition(std::min(m_selectionAfterParts.second, firstPartEnd), QTextCursor::KeepAnchor);
        m_loading = true;
        m_textView->setTextCursor(caret);
        m_loading = false;
        layOutWhatIsIn();
        m_textView->setReadOnly(true);
        // An undo from the menu could take a part away while the rest is
        // still to come: the history of a long text starts once it is all there.
        document->setUndoRedoEnabled(false);
        m_partTimer->start();
        return;
    }
    finishLoadingParts();
}

void SnippetEditorTextView::loadNextPart()
{
    if (!appendNextPart())
        abandonParts();
    else if (m_nextPartStart < 0)
        finishLoadingParts();
}

void SnippetEditorTextView::abandonParts()
{
    // The text changed while it was being shown: it is shown again as it is now.
    stopLoadingParts();
    m_currentText.reset();
    scheduleUpdate();
}

bool SnippetEditorTextView::appendNextPart()
{
    QTextDocument *source = m_partsSource.data();
    if (!source || !m_textView)
        return false;
    const int length = int(ChipText::length(*source));
    const int end = endOfPart(*source, m_nextPartStart);
    const QTextBlock first = source->findBlock(m_nextPartStart);
    m_loading = true;
    QTextCursor cursor(m_textView->document());
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    if (m_nextPartContinues)
        DisplayParagraphs::insertShownBreak(cursor, first, ChipText::formatOfCharacter(*source, m_nextPartStart));
    else
        cursor.insertBlock(first.blockFormat(), first.charFormat());
    insertShown(cursor, *source, m_nextPartStart, end);
    cursor.endEditBlock();
    m_loading = false;
    layOutWhatIsIn();
    if (end < length)
        setNextPart(end);
    else
        stopLoadingParts();
    return true;
}

void SnippetEditorTextView::setNextPart(int endOfLast)
{
    // After a paragraph's end the next part starts past its break; after a
    // shown break, right there.
    m_nextPartContinues = !endsParagraph(*m_partsSource, endOfLast);
    m_nextPartStart = m_nextPartContinues ? endOfLast : endOfLast + 1;
}

void SnippetEditorTextView::layOutWhatIsIn()
{
    // Each part is laid out in its own step: the layout would otherwise
    // leave some for later steps of its own, which grow to whole seconds.
    QTextDocument *document = m_textView->document();
    document->documentLayout()->blockBoundingRect(document->lastBlock());
}

void SnippetEditorTextView::stopLoadingParts()
{
    const bool wasLoading = m_nextPartStart >= 0;
    m_partTimer->stop();
    m_partsSource = nullptr;
    m_nextPartStart = -1;
    if (wasLoading && m_textView) {
        m_textView->setReadOnly(false);
        m_textView->document()->setUndoRedoEnabled(true);
    }
}

void SnippetEditorTextView::finishLoadingParts()
{
    QTextDocument *document = m_textView->document();
    m_loading = true;
    RichText::restoreAttachmentResources(*document);
    if (!m_caretPlacedWhileArriving) {
        const int length = int(ChipText::length(*document));
        QTextCursor restored(document);
        restored.setPosition(std::clamp(m_selectionAfterParts.first, 0, length));
        restored.setPosition(std::clamp(m_selectionAfterParts.second, 0, length), QTextCursor::KeepAnchor);
        m_textView->setTextCursor(restored);
    }
    m_caretPlacedWhileArriving = false;
    m_loading = false;
    applyHeldInput();
}

namespace {

// Whether an editable text view takes `key` before the shortcuts of the window do.
bool editsText(const QKeyEvent &key)
{
    if (!key.text().isEmpty() && key.text().front().isPrint() && !(key.modifiers() & Qt::ControlModifier))
        return true;
    for (const QKeySequence::StandardKey edit :
         {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Delete,
          QKeySequence::Backspace, QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
          QKeySequence::DeleteEndOfLine, QKeySequence::InsertParagraphSeparator, QKeySequence::InsertLineSeparator,
          QKeySequence::SelectAll}) {
        if (key.matches(edit))
            return true;
    }
    return false;
}

} // namespace

bool SnippetEditorTextView::eventFilter(QObject *watched, QEvent *event)
{
    if (holdsInput(watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool SnippetEditorTextView::holdsInput(QObject *watched, QEvent *event)
{
    if (!m_textView || m_nextPartStart < 0)
        return false;
    const bool onText = watched == m_textView;
    const bool onViewport = watched == m_textView->viewport();
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Typing goes to the text, as it does once the text is editable.
        if (onText && editsText(*static_cast<QKeyEvent *>(event)))
            event->accept();
        return false;
    case QEvent::KeyPress:
    case QEvent::InputMethod:
        if (!onText)
            return false;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        // A click between held keys places the caret for those after it:
        // it waits its turn with them.
        if (!onViewport || m_heldInput.empty())
            return false;
        if (event->type() == QEvent::MouseMove && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
            return false;
        break;
    default:
        return false;
    }
    m_heldInput.emplace_back(watched, std::unique_ptr<QEvent>(event->clone()));
    return true;
}

void SnippetEditorTextView::applyHeldInput()
{
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held = std::exchange(m_heldInput, {});
    for (auto &[receiver, event] : held) {
        if (receiver && m_textView && m_nextPartStart < 0)
            QCoreApplication::sendEvent(receiver.data(), event.get());
    }
}

void SnippetEditorTextView::textDidChange()
{
    ++m_textChanges;
    Snippet *current = m_currentSnippet.data();
    if (m_loading || !m_textView || !current)
        return;
    if (NavigationModel::shared().selectedSnippets().isEmpty())
        return;
    if (m_nextPartStart >= 0) {
        // An edit made from elsewhere (a macro inserted from the menu) while
        // a long text is still arriving: the rest comes in now, so that only
        // the whole text is ever saved; a text that changed meanwhile is
        // shown again instead.
        bool whole = true;
        while (whole && m_nextPartStart >= 0)
            whole = appendNextPart();
        if (!whole) {
            abandonParts();
            return;
        }
        RichText::restoreAttachmentResources(*m_textView->document());
    }
    keepOneCursorChip();
    // The text is copied when it is saved, not at every key: copying a long
    // text takes longer than a keystroke may. Whatever shows the view another
    // text runs the pending save first, so the copy is still of this text.
    m_pendingSave = [this, record = RecordPointer<Snippet>(current)] {
        Snippet *snippet = record.data();
        if (!snippet || !m_textView || m_currentSnippet.data() != snippet)
            return;
        m_copyOwner = snippet;
        m_copyToStore = DisplayParagraphs::storedText(*m_textView->document());
        m_textChangesAtSave = m_textChanges;
    };
    m_debouncer->debounce([this] {
        std::function<void()> save = std::exchange(m_pendingSave, nullptr);
        if (save)
            save();
        // Storing a long text (its words, its rich text) takes about as long
        // as copying it: each in a step of its own keeps the window drawing.
        QMetaObject::invokeMethod(this, &SnippetEditorTextView::storeCopy, Qt::QueuedConnection);
    });
    // The store's save comes within its delay of this keystroke, however long typing runs on.
    PersistenceController::shared().requestSave();
}

void SnippetEditorTextView::storeCopy()
{
    std::unique_ptr<QTextDocument> copy = std::move(m_copyToStore);
    Snippet *snippet = m_copyOwner.data();
    if (!copy || !snippet || m_currentSnippet.data() != snippet)
        return;
    m_lastSavedDocument = copy.get();
    const bool holdsMacroText = holdsTypedMacroText(*copy);
    snippet->setAttributedStringTextWithAttachmetns(std::move(copy));
    // Macro text typed out shows as a chip now, as it does whenever the
    // snippet is loaded: its text is read again from what was stored.
    if (holdsMacroText)
        snippet->resetCaches();
}

bool SnippetEditorTextView::holdsTypedMacroText(const QTextDocument &document)
{
    auto *macros = ServiceRegistry::get<SnippetMacroServices>();
    if (!macros)
        return false;
    // Every macro string opens with a percent sign: a long text without one
    // is not copied out to be searched.
    if (document.find(QString(QLatin1Char('%'))).isNull())
        return false;
    // Chips stand as one character each here; only macro strings among the typed text are replaced.
    const QString text = document.toRawText();
    return macros->replaceMacrosWithPlaceholders(text) != text;
}

void SnippetEditorTextView::keepOneCursorChip()
{
    QList<int> cursorChips;
    ChipText::forEachChip(*m_textView->document(), [&](int position, const std::shared_ptr<MacroTextAttachment> &chip) {
        if (chip->type() == MacroType::cursor)
            cursorChips.prepend(position);
    });
    if (cursorChips.size() < 2)
        return;
    const int caret = m_textView->textCursor().position();
    m_loading = true;
    QTextCursor cursor(m_textView->document());
    cursor.joinPreviousEditBlock();
    // From the end of the text, so that earlier positions stay valid.
    for (const int position : std::as_const(cursorChips)) {
        if (position == caret - 1)
            continue;
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
    m_loading = false;
}

bool SnippetEditorTextView::formattingAttributesEqual(const QTextCharFormat &old, const QTextCharFormat &current)
{
    const QMap<int, QVariant> oldProperties = old.properties();
    const QMap<int, QVariant> newProperties = current.properties();
    if (oldProperties.size() != newProperties.size())
        return false;
    for (auto it = oldProperties.cbegin(); it != oldProperties.cend(); ++it) {
        if (!newProperties.contains(it.key()))
            return false;
    }
    return old.foreground() == current.foreground() && old.background() == current.background()
        && old.font() == current.font() && old.underlineStyle() == current.underlineStyle();
}

void SnippetEditorTextView::typingAttributesDidChange(const QTextCharFormat &format)
{
    if (!m_textView || m_loading)
        return;
    const QTextCursor cursor = m_textView->textCursor();
    const std::pair<int, int> range{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    if (m_lastSelectedRange && *m_lastSelectedRange == range
        && !formattingAttributesEqual(m_lastTypingAttributes, format))
        m_textView->applyAttributesToSelectedChips(format);
    m_lastSelectedRange = range;
    m_lastTypingAttributes = format;
}
