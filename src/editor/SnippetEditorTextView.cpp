#include "editor/SnippetEditorTextView.h"

#include "editor/ChipText.h"
#include "macros/MacroTextAttachment.h"
#include "platform/ServiceRegistry.h"
#include "richtext/RichText.h"
#include "shell/Debouncer.h"
#include "shell/NavigationModel.h"
#include "store/PersistenceController.h"
#include "store/Snippet.h"
#include "store/SnippetTextAttributes.h"
#include "store/StoreHooks.h"

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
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
    m_textView = nullptr;
}

bool SnippetEditorTextView::hasPendingSave() const
{
    return m_debouncer->isPending();
}

void SnippetEditorTextView::flushPendingSave()
{
    if (!m_debouncer->isPending())
        return;
    m_debouncer->cancel();
    std::function<void()> save = std::exchange(m_pendingSave, nullptr);
    if (save)
        save();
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
        m_snippetConnections << connect(snippet, &ManagedObject::objectChanged, this,
                                        &SnippetEditorTextView::scheduleUpdate);
        m_snippetConnections << connect(snippet, &ManagedObject::valueChanged, this,
                                        &SnippetEditorTextView::scheduleUpdate);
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

// Where the part of `text` that starts at `start` (a paragraph's start) ends:
// after the paragraph that brings it to kCharactersPerPart, without its
// paragraph break, so that a part is never cut inside a paragraph.
int endOfPart(const QTextDocument &text, int start)
{
    int weight = 0;
    QTextBlock block = text.findBlock(start);
    for (; block.isValid(); block = block.next()) {
        weight += block.length() + kCharactersPerPicture * picturesIn(block);
        if (weight >= kCharactersPerPart || !block.next().isValid())
            break;
    }
    return std::min(block.position() + block.length() - 1, int(ChipText::length(text)));
}

QTextDocumentFragment partOf(QTextDocument &text, int start, int end)
{
    QTextCursor range(&text);
    range.setPosition(start);
    range.setPosition(end, QTextCursor::KeepAnchor);
    return range.selection();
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
    if (m_currentSnippet.data() == snippet && m_debouncer->isPending() && m_currentText
        && m_currentText->plainText.isEmpty())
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
    // is, with its caret and undo history.
    if (sameSnippet && chipText && chipText == m_lastSavedDocument.data()
        && (m_debouncer->isPending() || ChipText::sameContent(*m_textView->document(), *chipText))) {
        m_currentText = key;
        return;
    }
    if (sameSnippet) {
        // The snippet changed elsewhere: a save of the older text must not overwrite it.
        m_debouncer->cancel();
        m_pendingSave = nullptr;
    }
    QTextCursor selection = m_textView->textCursor();
    const int anchor = selection.anchor();
    const int position = selection.position();
    const int previousLength = int(ChipText::length(*m_textView->document()));
    stopLoadingParts();

    m_loading = true;
    QTextDocument *document = m_textView->document();
    const int length = int(ChipText::length(*chipText));
    const int firstPartEnd = endOfPart(*chipText, 0);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(chipText->begin().blockFormat());
    // An empty text has no character to take the font from: what is typed
    // gets the font of the snippet's type (monospaced for code).
    cursor.setBlockCharFormat(chipText->isEmpty() ? textAttributes(snippet->type()) : chipText->begin().charFormat());
    cursor.insertFragment(firstPartEnd < length ? partOf(*chipText, 0, firstPartEnd) : QTextDocumentFragment(chipText));
    cursor.endEditBlock();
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
    if (firstPartEnd < length) {
        // The rest follows a part at a time; nothing is typed into a text
        // that is not all there.
        m_partsSource = chipText;
        m_nextPartStart = firstPartEnd + 1;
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
    cursor.insertBlock(first.blockFormat(), first.charFormat());
    cursor.insertFragment(partOf(*source, m_nextPartStart, end));
    cursor.endEditBlock();
    m_loading = false;
    layOutWhatIsIn();
    if (end < length)
        m_nextPartStart = end + 1;
    else
        stopLoadingParts();
    return true;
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
    const int length = int(ChipText::length(*document));
    QTextCursor restored(document);
    restored.setPosition(std::clamp(m_selectionAfterParts.first, 0, length));
    restored.setPosition(std::clamp(m_selectionAfterParts.second, 0, length), QTextCursor::KeepAnchor);
    m_textView->setTextCursor(restored);
    m_loading = false;
}

void SnippetEditorTextView::textDidChange()
{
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
    m_pendingSave = [this, record = QPointer<Snippet>(current)] {
        Snippet *snippet = record.data();
        if (!snippet || !m_textView || m_currentSnippet.data() != snippet)
            return;
        std::unique_ptr<QTextDocument> copy(m_textView->document()->clone());
        m_lastSavedDocument = copy.get();
        const bool holdsMacroText = holdsTypedMacroText(*copy);
        snippet->setAttributedStringTextWithAttachmetns(std::move(copy));
        // Macro text typed out shows as a chip now, as it does whenever the
        // snippet is loaded: its text is read again from what was stored.
        if (holdsMacroText)
            snippet->resetCaches();
    };
    m_debouncer->debounce([this] {
        std::function<void()> save = std::exchange(m_pendingSave, nullptr);
        if (save)
            save();
    });
    // The store's save comes within its delay of this keystroke, however long typing runs on.
    PersistenceController::shared().requestSave();
}

bool SnippetEditorTextView::holdsTypedMacroText(const QTextDocument &document)
{
    auto *macros = ServiceRegistry::get<SnippetMacroServices>();
    if (!macros)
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
