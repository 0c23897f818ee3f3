#include "typing/PasteController.h"

#include "platform/FrontmostApplication.h"
#include "platform/Log.h"
#include "platform/ServiceRegistry.h"
#include "store/SettingsController.h"
#include "typing/PasteControllerState.h"
#include "typing/SoundManager.h"
#include "typing/TextMeasure.h"

#include <QCoreApplication>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include <algorithm>
#include <utility>

namespace {

PasteController *&sharedInstance()
{
    static PasteController *instance = nullptr;
    return instance;
}

constexpr double kStartDelay = 0.05;
constexpr double kShowAgainDelay = 0.3;
// How long a step waits past its delay for the target to fetch a paste.
constexpr double kFetchGrace = 1.0;
constexpr int kFocusReturnMs = 300;

std::shared_ptr<QTextDocument> cloneDocument(const QTextDocument &text)
{
    return std::shared_ptr<QTextDocument>(text.clone());
}

std::shared_ptr<QTextDocument> substring(const QTextDocument &text, TextRange range)
{
    QTextCursor cursor(const_cast<QTextDocument *>(&text));
    cursor.setPosition(range.location);
    cursor.setPosition(range.end(), QTextCursor::KeepAnchor);
    auto part = std::make_shared<QTextDocument>();
    part->setDefaultFont(text.defaultFont());
    if (range.length > 0)
        QTextCursor(part.get()).insertFragment(cursor.selection());
    return part;
}

} // namespace

PasteController &PasteController::shared()
{
    PasteController *&instance = sharedInstance();
    if (!instance)
        instance = new PasteController();
    return *instance;
}

void PasteController::resetForTesting()
{
    PasteController *&instance = sharedInstance();
    delete instance;
    instance = nullptr;
}

PasteController::PasteController()
    : m_macroEngine(std::make_shared<InterpreterMacroStages>())
{
    m_heldKeyReplay.setInsertionWaitingCheck([this] { return !m_waiting.empty(); });
}

PasteController::~PasteController() = default;

Pasteboard *PasteController::pasteboard() const
{
    return ServiceRegistry::get<Pasteboard>();
}

KeySynthesizer *PasteController::keySynthesizer() const
{
    return ServiceRegistry::get<KeySynthesizer>();
}

void PasteController::setHooks(Hooks hooks)
{
    m_hooks = std::move(hooks);
}

void PasteController::setMacroEngine(std::shared_ptr<InsertionMacroEngine> engine)
{
    m_macroEngine = std::move(engine);
}

double PasteController::delayBetweenParts() const
{
    return std::max(0.0, SettingsController::shared().pasteBetweenSnippetPartsDelay());
}

// ---- Entry and serialisation ----

void PasteController::paste(const QTextDocument &text, const InsertedSnippet &snippet,
                            const std::optional<QString> &abbreviation, Completion completion,
                            int swallowedCharactersInTarget)
{
    Request request;
    request.text = cloneDocument(text);
    request.snippet = snippet;
    request.abbreviation = abbreviation;
    request.completion = std::move(completion);
    request.swallowedCharactersInTarget = swallowedCharactersInTarget;
    request.queuedKeys = m_heldKeyReplay.takeKeysForNextInsertion();
    enqueue(std::move(request));
}

void PasteController::paste(const QString &plainText, const InsertedSnippet &snippet,
                            const std::optional<QString> &abbreviation, Completion completion,
                            int swallowedCharactersInTarget)
{
    QTextDocument document;
    document.setPlainText(plainText);
    paste(document, snippet, abbreviation, std::move(completion), swallowedCharactersInTarget);
}

void PasteController::enqueue(Request request)
{
    if (FrontmostApplication *frontmost = ServiceRegistry::get<FrontmostApplication>()) {
        request.target = frontmost->activeApplication();
        if (!request.target || request.target->isOwnApplication)
            request.target = frontmost->lastForeignApplication();
    }
    m_waiting.push_back(std::move(request));
    if (!m_running)
        startNext();
    else
        setPerformingAPaste(true); // the user's keys wait for this one from its trigger on
}

void PasteController::startNext()
{
    if (m_running || m_waiting.empty())
        return;
    m_running = true;
    ++m_generation;
    m_current = std::make_unique<Request>(std::move(m_waiting.front()));
    m_waiting.pop_front();
    m_typingStarted = false;
    // A key queued to follow this snippet is replayed by this insertion only.
    m_heldKeyReplay.startInsertion(std::move(m_current->queuedKeys));

    if (m_current->kind == Request::Kind::correction) {
        runCorrection();
        return;
    }

    if (SettingsController::shared().playSound())
        SoundManager::shared().playSnippetSound();
    // The user's keys are held from the trigger on, so that none lands
    // between the abbreviation and its deletion.
    setPerformingAPaste(true);
    after(kStartDelay, &PasteController::preparePaste);
}

void PasteController::endInsertion(bool restoreClipboardNow)
{
    if (!m_running)
        return;
    if (restoreClipboardNow && m_typingStarted && SettingsController::shared().restorePasteboardItems()
        && !m_clipboardPasteboardItems.isEmpty())
        restoreClipboard(); // calls back here with restoreClipboardNow false
    if (!m_running)
        return;
    setPerformingAPaste(false);

    ++m_generation;
    if (m_pendingStep)
        m_pendingStep->deleteLater();
    m_current.reset();
    m_typingStarted = false;
    m_clipboardPasteboardItems.clear();
    m_selectionPasteboardItems.clear();
    m_abbreviationHasBeenRemoved = false;
    m_cursorRange.reset();
    m_pendingActions.clear();
    m_snippetText.reset();
    m_seperatedSnippetText.clear();
    m_numberOfKeyTypesToGetToCursorPosition = 0;
    m_ignorePaste = false;
    m_awaitingFetch = false;
    m_fetched = false;
    m_running = false;
    Q_EMIT insertionEnded();
    if (!m_waiting.empty())
        QTimer::singleShot(0, this, &PasteController::startNext);
}

void PasteController::after(double seconds, void (PasteController::*step)())
{
    const quint64 generation = m_generation;
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, timer, generation, step] {
        timer->deleteLater();
        if (generation == m_generation)
            (this->*step)();
    });
    m_pendingStep = timer;
    timer->start(static_cast<int>(seconds * 1000));
}

void PasteController::afterPasteFetched(double seconds, void (PasteController::*step)())
{
    const quint64 generation = m_generation;
    auto *timer = new QTimer(this);
    const auto waitedMs = std::make_shared<int>(0);
    const int minimumMs = static_cast<int>(seconds * 1000);
    const int maximumMs = minimumMs + static_cast<int>(kFetchGrace * 1000);
    timer->setInterval(minimumMs);
    connect(timer, &QTimer::timeout, this, [this, timer, generation, step, waitedMs, maximumMs] {
        *waitedMs += timer->interval();
        if (generation != m_generation) {
            timer->deleteLater();
            return;
        }
        if (m_awaitingFetch && !m_fetched && *waitedMs < maximumMs) {
            timer->setInterval(2);
            return;
        }
        if (m_awaitingFetch && !m_fetched)
            Log::warning("fEtch1s", QStringLiteral("The target window didn't read the pasted text within 1 s; going on."));
        m_awaitingFetch = false;
        timer->deleteLater();
        (this->*step)();
    });
    m_pendingStep = timer;
    timer->start();
}

// ---- Preparation ----

void PasteController::preparePaste()
{
    Request &request = *m_current;
    m_abbreviationHasBeenRemoved = !request.abbreviation || request.abbreviation->isEmpty();
    m_seperatedSnippetText.clear();
    m_cursorRange.reset();
    m_pendingActions.clear();
    m_numberOfKeyTypesToGetToCursorPosition = 0;
    m_ignorePaste = false;

    m_clipboardPasteboardItems = snapshotPasteboardItems();
    m_snippetText.reset(request.text->clone());

    InsertionMacroResult prepared;
    if (m_macroEngine)
        prepared = m_macroEngine->prepare(*m_snippetText);

    if (!prepared.needsInput) {
        performPaste();
        return;
    }
    // The fill-in window takes the keyboard: stop holding keys (those held
    // so far, and the queued delimiter, follow the snippet).
    m_heldKeyReplay.pauseForFillIn();
    if (m_hooks.showFillInWindow) {
        m_hooks.showFillInWindow(*m_snippetText, request.snippet);
        return;
    }
    Log::warning("f1llNoW", QStringLiteral("No fill-in window is connected; the snippet goes out as written."));
    performPaste();
}

void PasteController::setSnippetText(const QTextDocument &text)
{
    m_snippetText.reset(text.clone());
}

void PasteController::cancelInsertion()
{
    if (!m_running)
        return;
    // A queued delimiter belongs to this insertion only.
    clearMissedEvents();
    endInsertion(true);
}

// ---- Performing ----

void PasteController::performPaste()
{
    if (!m_running || !m_current || !m_snippetText || m_typingStarted) {
        Log::warning("p3rfNo1", QStringLiteral("No insertion is waiting to be pasted."));
        return;
    }
    if (Pasteboard *board = pasteboard())
        board->clear();
    m_typingStarted = true;
    setPerformingAPaste(true);

    if (!m_seperatedSnippetText.isEmpty()) {
        returnFocusThen([this] { pasteNextPart(); });
        return;
    }

    if (m_macroEngine)
        m_pendingActions = m_macroEngine->resolveActions(*m_snippetText).actions;
    const bool capturesSelection = std::any_of(m_pendingActions.cbegin(), m_pendingActions.cend(),
                                               [](const InsertionAction &action) { return action.type == QLatin1String("selectionText"); });
    splitIntoParts();
    returnFocusThen([this, capturesSelection] {
        if (capturesSelection)
            copySelection();
        else
            pasteNextPart();
    });
}

void PasteController::splitIntoParts()
{
    m_seperatedSnippetText.clear();
    const QTextDocument &text = *m_snippetText;
    if (!m_pendingActions.isEmpty() && SettingsController::shared().autoPasteEnabled()) {
        QList<TextRange> ranges;
        ranges.append(TextRange{0, m_pendingActions.first().partRange.location});
        for (const InsertionAction &action : std::as_const(m_pendingActions))
            ranges.append(action.partRange);
        // The ranges are in text order; the queue holds the next part last.
        for (auto range = ranges.crbegin(); range != ranges.crend(); ++range)
            m_seperatedSnippetText.append(Part{substring(text, *range)});
    } else {
        m_pendingActions.clear();
        m_seperatedSnippetText.append(Part{cloneDocument(text)});
    }
    hideApp();
}

void PasteController::returnFocusThen(std::function<void()> next)
{
    FrontmostApplication *frontmost = ServiceRegistry::get<FrontmostApplication>();
    const std::optional<RunningApplication> &target = m_current->target;
    if (frontmost && target) {
        const std::optional<RunningApplication> active = frontmost->activeApplication();
        if (active && active->isOwnApplication && active->windowId != target->windowId
            && !frontmost->activateWindow(target->windowId, kFocusReturnMs))
            Log::warning("f0cusBk", QStringLiteral("Couldn't give the focus back to the target window."));
    }
    next();
}

void PasteController::hideApp()
{
    if (!SettingsController::shared().autoPasteEnabled())
        return;
    if (m_hooks.isEditorWindowVisible && m_hooks.isEditorWindowVisible())
        m_hadRegularActivationPolicy = true;
    if (m_hooks.hideApplication)
        m_hooks.hideApplication();
}

// ---- The part loop ----

void PasteController::pasteNextPart()
{
    if (m_seperatedSnippetText.isEmpty()) {
        Log::line(QStringLiteral("ERROR: #3OU§IR"));
        endInsertion(true);
        return;
    }
    const Part part = m_seperatedSnippetText.last();
    if (!m_cursorRange) {
        InsertionMacroResult result;
        if (m_macroEngine)
            result = m_macroEngine->removeCursor(*part.text);
        if (result.cursorRange) {
            m_cursorRange = result.cursorRange;
            m_numberOfKeyTypesToGetToCursorPosition =
                TextMeasure::characterCount(part.text->toRawText().mid(result.cursorRange->location));
        }
    } else {
        m_numberOfKeyTypesToGetToCursorPosition += TextMeasure::characterCount(part.text->toRawText());
    }
    writePart(part);
    m_seperatedSnippetText.removeLast();
    afterPartWritten();
}

void PasteController::afterPartWritten()
{
    SettingsController &settings = SettingsController::shared();
    if (!settings.autoPasteEnabled()) {
        finishCopyOnlyInsertion();
        return;
    }
    const std::optional<QString> &abbreviation = m_current->abbreviation;
    if (abbreviation && !abbreviation->isEmpty() && !m_abbreviationHasBeenRemoved) {
        m_abbreviationHasBeenRemoved = true;
        int count = TextMeasure::characterCount(*abbreviation);
        if (settings.abbreviationsTriggerType() == AbbreviationTriggerType::lastSymbol)
            --count;
        count += m_current->swallowedCharactersInTarget + queueKeysThatReachedTheTarget();
        pressDelete(count);
    }
    after(delayBetweenParts(), &PasteController::pressPaste);
}

void PasteController::pressPaste()
{
    if (m_ignorePaste) {
        m_ignorePaste = false;
        after(delayBetweenParts(), &PasteController::performSpecialKey);
        return;
    }
    pressPasteKey();
    afterPasteFetched(delayBetweenParts(), &PasteController::performSpecialKey);
}

void PasteController::nextStep()
{
    if (!m_seperatedSnippetText.isEmpty()) {
        after(delayBetweenParts(), &PasteController::pasteNextPart);
        return;
    }
    if (m_cursorRange && m_numberOfKeyTypesToGetToCursorPosition > 0) {
        pressLeftArrow(m_numberOfKeyTypesToGetToCursorPosition);
        m_cursorRange.reset();
    }
    const bool restores = SettingsController::shared().restorePasteboardItems();
    finishPaste();
    if (restores)
        scheduleClipboardRestore();
    else
        endInsertion(false);
}

void PasteController::finishPaste()
{
    setPerformingAPaste(false);
    if (m_hadRegularActivationPolicy) {
        m_hadRegularActivationPolicy = false;
        QTimer::singleShot(static_cast<int>(kShowAgainDelay * 1000), this, [this] {
            if (m_hooks.showApplication)
                m_hooks.showApplication();
        });
    }
    if (m_current && m_current->completion) {
        Completion completion = std::move(m_current->completion);
        m_current->completion = nullptr;
        completion();
    }
}

// ---- Held-back keys ----

bool PasteController::isPerformingAPaste() const
{
    return m_heldKeyReplay.isHolding();
}

bool PasteController::holdBackIfPerformingAPaste(const KeyEvent &key)
{
    return m_heldKeyReplay.holdBackIfHolding(key);
}

void PasteController::appendMissedEvent(const KeyEvent &key)
{
    m_heldKeyReplay.queueForNextInsertion(key);
}

QList<KeyEvent> PasteController::missedEvents() const
{
    return m_heldKeyReplay.pendingKeys();
}

void PasteController::clearMissedEvents()
{
    m_heldKeyReplay.clear();
}

void PasteController::discardQueuedKeys()
{
    m_heldKeyReplay.discardKeysForNextInsertion();
}

int PasteController::queueKeysThatReachedTheTarget()
{
    return m_heldKeyReplay.takeKeysThatReachedTheTarget();
}

void PasteController::setPerformingAPaste(bool performing)
{
    if (performing)
        m_heldKeyReplay.hold();
    else
        m_heldKeyReplay.release();
}
