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

#include <QDateTime>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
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
{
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

// Whether a key of storedTextKey is that of a snippet without any text yet.
bool isKeyOfBlankText(const QString &key)
{
    const qsizetype typeEnd = key.indexOf(QLatin1Char('\n'));
    return typeEnd >= 0 && typeEnd + 1 < key.size() && key.at(typeEnd + 1) == QChar(0);
}

} // namespace

QString SnippetEditorTextView::storedTextKey(Snippet *snippet) const
{
    const std::optional<QByteArray> archive = snippet->text();
    return QString::number(int(snippet->type())) + QLatin1Char('\n') + snippet->plainText() + QChar(0)
        + QString::fromLatin1(archive ? archive->toBase64() : QByteArray());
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
        && isKeyOfBlankText(*m_currentText))
        return;
    const QString key = storedTextKey(snippet);
    if (m_currentSnippet.data() == snippet && m_currentText == key) {
        if (m_textView->snippetType() != snippet->type())
            m_textView->setSnippetType(snippet->type());
        return;
    }
    loadSnippet(snippet);
}

void SnippetEditorTextView::loadSnippet(Snippet *snippet)
{
    QTextDocument *chipText = snippet->attributedStringTextWithAttachmetns();
    const bool sameSnippet = m_currentSnippet.data() == snippet;
    m_textView->setSnippetType(snippet->type());
    const QString key = storedTextKey(snippet);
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

    m_loading = true;
    QTextDocument *document = m_textView->document();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(chipText->begin().blockFormat());
    // An empty text has no character to take the font from: what is typed
    // gets the font of the snippet's type (monospaced for code).
    cursor.setBlockCharFormat(chipText->isEmpty() ? textAttributes(snippet->type()) : chipText->begin().charFormat());
    cursor.insertFragment(QTextDocumentFragment(chipText));
    cursor.endEditBlock();
    RichText::restoreAttachmentResources(*document);
    m_textView->installChipRenderer();
    if (!sameSnippet)
        document->clearUndoRedoStacks();
    m_currentText = key;
    m_currentSnippet = snippet;

    const int length = int(ChipText::length(*document));
    QTextCursor restored(document);
    if (snippet->creationDate().msecsTo(QDateTime::currentDateTime()) < kNewSnippetAgeMs) {
        restored.setPosition(0);
        restored.setPosition(length, QTextCursor::KeepAnchor);
    } else if (sameSnippet) {
        // Typed macro text became a chip before the caret: the caret keeps its place after it.
        const int shift = length - previousLength;
        restored.setPosition(std::clamp(anchor + shift, 0, length));
        restored.setPosition(std::clamp(position + shift, 0, length), QTextCursor::KeepAnchor);
    } else {
        restored.setPosition(std::clamp(anchor, 0, length));
        restored.setPosition(std::clamp(position, 0, length), QTextCursor::KeepAnchor);
    }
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
    keepOneCursorChip();
    // The copy is taken here, on the main thread, so it is always consistent
    // with the text; it shares its chips with the text on screen.
    auto copy = std::make_shared<std::unique_ptr<QTextDocument>>(m_textView->document()->clone());
    m_pendingSave = [this, record = QPointer<Snippet>(current), copy] {
        Snippet *snippet = record.data();
        if (!snippet || !*copy)
            return;
        m_lastSavedDocument = copy->get();
        const bool holdsMacroText = holdsTypedMacroText(**copy);
        snippet->setAttributedStringTextWithAttachmetns(std::move(*copy));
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
