#include "typing/PasteController.h"

#include "platform/Characters.h"
#include "platform/EventTap.h"
#include "platform/FrontmostApplication.h"
#include "platform/Log.h"
#include "platform/OffMainThread.h"
#include "platform/ServiceRegistry.h"
#include "platform/UserNotifications.h"
#include "richtext/RichText.h"
#include "store/SettingsController.h"
#include "typing/PasteControllerState.h"
#include "typing/ClipboardSafekeeping.h"
#include "typing/SoundManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include <algorithm>
#include <utility>

namespace {

constexpr double kStartDelay = 0.05;
constexpr double kShowAgainDelay = 0.3;
constexpr int kFocusReturnMs = 300;
// How long the user's keys wait for the fill-in window to have the keyboard,
// and how often it is looked at meanwhile.
constexpr int kFillInKeyboardWaitMs = 3000;
constexpr int kFillInKeyboardLookMs = 10;
// A key typed within this of the one before it was typed ahead, without a
// look at the fill-in window: it follows the snippet too.
constexpr qint64 kTypedAheadPauseMs = 500;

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

PasteController::PasteController()
    : m_macroEngine(std::make_shared<InterpreterMacroStages>())
{
    m_heldKeyReplay.setInsertionWaitingCheck([this] { return !m_waiting.empty(); });
    m_fillInKeyboardLook.setSingleShot(true);
    m_fillInKeyboardLook.setInterval(kFillInKeyboardLookMs);
    connect(&m_fillInKeyboardLook, &QTimer::timeout, this, &PasteController::lookWhetherTheFillInWindowHasTheKeyboard);
    // From the trigger until the first part is in the target, and while any paste waits for its read.
    m_heldKeyReplay.setTextOnItsWayCheck([this] {
        return m_running && (!m_abbreviationHasBeenRemoved || m_deletedAwaitingPaste || m_steps.awaitsPasteRead());
    });
}

PasteController::~PasteController() = default;

Clipboard *PasteController::clipboard() const
{
    return ServiceRegistry::get<Clipboard>();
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

double PasteController::delayBeforeTheNextSnippet() const
{
    // The next insertion waits its start delay before it puts its text there.
    return std::max(0.0, delayBetweenParts() - kStartDelay);
}

// ---- Entry and serialisation ----

void PasteController::paste(const QTextDocument &text, const InsertedSnippet &snippet,
                            const std::optional<QString> &abbreviation, Completion completion,
                            int swallowedCharactersInTarget)
{
    paste(RichText::copyDocument(text), snippet, abbreviation, std::move(completion), swallowedCharactersInTarget);
}

PasteController::Request PasteController::requestFor(const InsertedSnippet &snippet,
                                                     const std::optional<QString> &abbreviation, Completion completion,
                                                     int swallowedCharactersInTarget)
{
    Request request;
    request.snippet = snippet;
    request.abbreviation = abbreviation;
    request.completion = std::move(completion);
    request.swallowedCharactersInTarget = swallowedCharactersInTarget;
    request.queuedKeys = m_heldKeyReplay.takeKeysForNextInsertion();
    request.userInputsBefore = m_userInputsSeen;
    request.userClicksBefore = m_userClicksSeen;
    return request;
}

void PasteController::paste(std::unique_ptr<QTextDocument> text, const InsertedSnippet &snippet,
                            const std::optional<QString> &abbreviation, Completion completion,
                            int swallowedCharactersInTarget)
{
    Request request = requestFor(snippet, abbreviation, std::move(completion), swallowedCharactersInTarget);
    request.text = std::move(text);
    if (isTheAbbreviationTypedBack(abbreviation))
        return; // it stays as typed, with its trigger key
    enqueue(std::move(request));
}

void PasteController::pasteMadeText(TextMaker makeText, const InsertedSnippet &snippet,
                                    const std::optional<QString> &abbreviation, Completion completion,
                                    int swallowedCharactersInTarget)
{
    Request request = requestFor(snippet, abbreviation, std::move(completion), swallowedCharactersInTarget);
    if (isTheAbbreviationTypedBack(abbreviation))
        return; // it stays as typed, with its trigger key
    auto made = std::make_shared<TextBeingMade>();
    request.textBeingMade = made;
    QThread *guiThread = thread();
    runOffMainThread<std::shared_ptr<QTextDocument>>(
        this,
        [makeText = std::move(makeText), guiThread] {
            std::shared_ptr<QTextDocument> text = makeText();
            if (!text)
                text = std::make_shared<QTextDocument>();
            text->moveToThread(guiThread);
            return text;
        },
        [this, made](std::shared_ptr<QTextDocument> text) {
            made->text = std::move(text);
            made->made = true;
            textMade(made);
        });
    enqueue(std::move(request));
}

void PasteController::paste(const QString &plainText, const InsertedSnippet &snippet,
                            const std::optional<QString> &abbreviation, Completion completion,
                            int swallowedCharactersInTarget)
{
    auto document = std::make_unique<QTextDocument>();
    document->setPlainText(plainText);
    paste(std::move(document), snippet, abbreviation, std::move(completion), swallowedCharactersInTarget);
}

void PasteController::enqueue(Request request)
{
    if (FrontmostApplication *frontmost = ServiceRegistry::get<FrontmostApplication>()) {
        request.target = frontmost->activeApplication();
        if (!request.target || request.target->isOwnApplication)
            request.target = frontmost->lastForeignApplication();
    }
    m_waiting.push_back(std::move(request));
    if (!m_running && m_heldKeyReplay.isCatchingUp()) {
        QTimer::singleShot(0, this, &PasteController::startNext); // after the step that caught up
        return;
    }
    if (!m_running) {
        startNext();
        return;
    }
    if (m_awaitingAnswer) {
        giveUpTheAwaitedAnswer(); // starts this one
        return;
    }
    if (m_awaitingFillIn) {
        giveUpTheFillInWindow(); // starts this one
        return;
    }
    setPerformingAPaste(true); // the user's keys wait for this one from its trigger on
    if (m_waitingToGiveTheClipboardBack) {
        // Not from within the replay that may have found this abbreviation.
        QTimer::singleShot(0, this, [this, generation = m_generation] {
            if (generation == m_generation && m_waitingToGiveTheClipboardBack)
                handTheUserClipboardToTheNextInsertion();
        });
    }
}

void PasteController::startNext()
{
    if (m_running || m_waiting.empty())
        return;
    m_running = true;
    ++m_generation;
    m_current = std::make_unique<Request>(std::move(m_waiting.front()));
    m_waiting.pop_front();
    m_current->sinceStart.start();
    m_typingStarted = false;
    // A key queued to follow this snippet is replayed by this insertion only.
    m_heldKeyReplay.startInsertion(std::move(m_current->queuedKeys));

    if (m_current->kind == Request::Kind::correction) {
        runCorrection();
        return;
    }

    if (SettingsController::shared().playSound())
        SoundManager::shared().playSnippetSound();
    if (const std::shared_ptr<TextBeingMade> made = m_current->textBeingMade; made && !made->made) {
        // The user's keys wait while the text is made, as they wait for an
        // insertion that runs; it starts when the text is back (textMade).
        setPerformingAPaste(true);
        return;
    }
    startWithItsText();
}

void PasteController::textMade(const std::shared_ptr<TextBeingMade> &made)
{
    // An insertion still queued finds its text when it starts.
    if (m_running && m_current && m_current->textBeingMade == made)
        startWithItsText();
}

void PasteController::startWithItsText()
{
    if (const std::shared_ptr<TextBeingMade> made = std::exchange(m_current->textBeingMade, nullptr))
        m_current->text = std::move(made->text);
    // Nested snippets and dates first, before the user's keys are held: a
    // large snippet never holds the keyboard while it is expanded (keys typed
    // meanwhile reach the target, and are deleted and typed after the snippet).
    // The request's copy is this insertion's own: it becomes the text typed.
    m_snippetText = std::exchange(m_current->text, nullptr);
    m_needsInput = m_macroEngine && m_macroEngine->prepare(*m_snippetText).needsInput;
    Q_EMIT stepDone(Step::macrosExpanded);
    // The user's keys are held from here on, so that none lands between the
    // abbreviation and its deletion.
    setPerformingAPaste(true);
    // The wait runs from the start: the expansion above is part of it.
    const auto restOfTheStartDelay = [started = m_current->sinceStart] {
        return std::max(0.0, kStartDelay - static_cast<double>(started.nsecsElapsed()) / 1e9);
    };
    m_steps.run({{"wait before the work starts", restOfTheStartDelay, false, [this] {
                      afterUserClipboardSaved([this] { preparePaste(); });
                      return StepResult::done;
                  }}});
    // Taken within the wait before typing (the wait runs already), not after it.
    saveUserClipboard();
}

void PasteController::endInsertion(bool restoreClipboardNow)
{
    if (!m_running)
        return;
    // A clipboard taken over holds the insertion before's snippet: it goes back even untyped.
    if (restoreClipboardNow && (m_typingStarted || m_clipboardTakenOver)
        && SettingsController::shared().restoreClipboardItems() && !m_clipboardItems.isEmpty())
        restoreClipboard(); // calls back here with restoreClipboardNow false
    if (!m_running)
        return;
    setPerformingAPaste(false);

    ++m_generation;
    m_steps.stop();
    // Left with the snippet on purpose, or given back: the user's clipboard
    // is no longer kept on disk. Handed to the next insertion, it stays until
    // that one gives it back.
    if (!m_userClipboardFromTheInsertionBefore)
        ClipboardSafekeeping::release();
    m_current.reset();
    m_typingStarted = false;
    m_clipboardItems.clear();
    m_userClipboardSaved = false;
    m_clipboardTakenOver = false;
    m_waitingToGiveTheClipboardBack = false;
    m_afterUserClipboardSaved = nullptr;
    m_selectionItems.clear();
    m_abbreviationHasBeenRemoved = false;
    m_cursorRange.reset();
    m_snippetText.reset();
    m_needsInput = false;
    m_awaitingFillIn = false;
    m_fillInKeyboardLook.stop();
    m_numberOfKeyTypesToGetToCursorPosition = 0;
    m_ignorePaste = false;
    m_deletedAwaitingPaste = false;
    m_keysAroundThePaste = 0;
    m_awaitingAnswer = false;
    m_keysAfterTheAnswer.clear();
    m_running = false;
    Q_EMIT insertionEnded();
    if (!m_waiting.empty())
        QTimer::singleShot(0, this, &PasteController::startNext);
}

// ---- Preparation ----

void PasteController::preparePaste()
{
    Request &request = *m_current;
    m_abbreviationHasBeenRemoved = !request.abbreviation || request.abbreviation->isEmpty();
    m_cursorRange.reset();
    m_numberOfKeyTypesToGetToCursorPosition = 0;
    m_ignorePaste = false;

    if (!m_needsInput) {
        performPaste();
        return;
    }
    if (!m_hooks.showFillInWindow) {
        Log::warning("f1llNoW", QStringLiteral("No fill-in window is connected; the snippet goes out as written."));
        performPaste();
        return;
    }
    // Decided before the window opens: values the user gives could never
    // replace an abbreviation whose place is lost.
    if (abbreviationStillWhereTyped())
        askForTheFillInValues();
}

void PasteController::askForTheFillInValues()
{
    // Keys typed on until the window has the keyboard are kept from the
    // target and from the window: none confirms or edits it unseen. They
    // follow the snippet, after the queued delimiter and the keys that
    // reached the target before they were held.
    m_heldKeyReplay.holdEveryKeyWhileOurWindowOpens();
    m_awaitingFillIn = true;
    m_hooks.showFillInWindow(m_snippetText, m_current->snippet);
    if (!m_running || !m_awaitingFillIn)
        return; // closed at once
    m_fillInShownSince.start();
    lookWhetherTheFillInWindowHasTheKeyboard();
}

void PasteController::lookWhetherTheFillInWindowHasTheKeyboard()
{
    if (!m_running || !m_awaitingFillIn)
        return;
    const bool hasTheKeyboard = !m_hooks.fillInWindowHasTheKeyboard || m_hooks.fillInWindowHasTheKeyboard();
    const bool typingOn = m_sinceUserKey.isValid() && m_sinceUserKey.elapsed() < kTypedAheadPauseMs;
    if (!hasTheKeyboard || typingOn) {
        if (m_fillInShownSince.elapsed() < kFillInKeyboardWaitMs) {
            // The window manager gives it the focus in its own time.
            m_fillInKeyboardLook.start();
            return;
        }
    }
    if (!hasTheKeyboard) {
        Log::warning("f1llKbd",
                     QStringLiteral("The fill-in window didn't get the keyboard within %1 ms; the keys "
                                    "typed meanwhile follow the snippet.")
                         .arg(kFillInKeyboardWaitMs));
    }
    // What is typed from now on goes to the window.
    m_heldKeyReplay.pauseWhileWaiting();
}

void PasteController::giveUpTheFillInWindow()
{
    Log::warning("f1llGvU",
                 QStringLiteral("Another snippet was asked for while the fill-in window waited; the "
                                "abbreviation waiting for it stays as typed."));
    tellThatTheSnippetWasNotInserted(QCoreApplication::translate(
        "PasteController",
        "Another abbreviation was typed while the snippet's form was open, so the form closed "
        "and its abbreviation stays as you typed it."));
    // The window's cancellation ends this insertion; the one asked for starts then.
    if (m_hooks.closeFillInWindow)
        m_hooks.closeFillInWindow();
    if (m_awaitingFillIn)
        cancelInsertion();
}

void PasteController::setSnippetText(std::shared_ptr<QTextDocument> text)
{
    m_snippetText = std::move(text);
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
    m_typingStarted = true;
    m_awaitingFillIn = false;
    setPerformingAPaste(true);

    // Clipboard, selection and key-press macros become actions between the parts.
    const QList<InsertionAction> actions
        = m_macroEngine ? m_macroEngine->resolveActions(*m_snippetText).actions : QList<InsertionAction>();
    const bool capturesSelection = std::any_of(actions.cbegin(), actions.cend(), [](const InsertionAction &action) {
        return action.type == QLatin1String("selectionText");
    });
    if (generatesItsText(m_current->snippet)) {
        // The selection is copied while it is still selected, before the abbreviation goes.
        withTargetFocused([this, actions, capturesSelection] {
            Steps steps = capturesSelection ? selectionCaptureSteps(false) : Steps();
            steps.push_back({"delete the abbreviation and generate the text", {}, false, [this, actions] {
                                 return generatePart(actions);
                             }});
            m_steps.run(std::move(steps));
        });
        return;
    }

    // Key-press macros without Auto-Paste: the text goes out whole, without them.
    const bool autoPaste = SettingsController::shared().autoPasteEnabled();
    const QList<InsertionAction> typedActions = autoPaste ? actions : QList<InsertionAction>();
    const QList<Part> parts = splitIntoParts(typedActions);
    hideApp();
    withTargetFocused([this, parts, typedActions, capturesSelection] {
        // Emptied first, so that what is there after the copy key is the selection.
        Steps steps = capturesSelection ? selectionCaptureSteps(true) : Steps();
        for (InsertionStep &step : typingSteps(parts, typedActions))
            steps.push_back(std::move(step));
        m_steps.run(std::move(steps));
    });
}

QList<PasteController::Part> PasteController::splitIntoParts(const QList<InsertionAction> &actions)
{
    const QTextDocument &text = *m_snippetText;
    if (actions.isEmpty())
        return {Part{m_snippetText}};
    // The text before the first action, then the text after each.
    QList<Part> parts{Part{substring(text, TextRange{0, actions.first().partRange.location})}};
    for (const InsertionAction &action : actions)
        parts.append(Part{substring(text, action.partRange)});
    return parts;
}

void PasteController::withTargetFocused(std::function<void()> next)
{
    FrontmostApplication *frontmost = ServiceRegistry::get<FrontmostApplication>();
    const std::optional<RunningApplication> &target = m_current->target;
    if (!frontmost || !target) {
        next();
        return;
    }
    const std::optional<RunningApplication> active = frontmost->activeApplication();
    if (active && active->windowId == target->windowId) {
        next();
        return;
    }
    if (active && !active->isOwnApplication) {
        stopInsertion("t4rgetG",
                      QStringLiteral("The window that received the abbreviation no longer has the focus; "
                                     "nothing was typed and the clipboard is back."),
                      QCoreApplication::translate("PasteController",
                                                  "The window you typed the abbreviation in no longer had the "
                                                  "focus, so nothing was typed."));
        return;
    }
    // One of our windows (the fill-in panel, a menu) took the focus from the
    // target, or has just closed: the keys wait until it is back there.
    const quint64 generation = m_generation;
    frontmost->activateWindow(
        target->windowId, kFocusReturnMs, [this, generation, next = std::move(next)](bool focused) {
            if (generation != m_generation)
                return;
            if (!focused) {
                stopInsertion("f0cusBk",
                              QStringLiteral("Couldn't give the focus back to the target window; nothing was "
                                             "typed and the clipboard is back."),
                              QCoreApplication::translate("PasteController",
                                                          "The window you typed in couldn't be given the focus "
                                                          "back, so nothing was typed."));
                return;
            }
            next();
        });
}

bool PasteController::keysStillGoToTheTarget()
{
    FrontmostApplication *frontmost = ServiceRegistry::get<FrontmostApplication>();
    const std::optional<RunningApplication> &target = m_current->target;
    if (!frontmost || !target)
        return true;
    const std::optional<RunningApplication> active = frontmost->activeApplication();
    // An unknown active window (none yet, or one that just closed) can't be told apart.
    if (!active || active->windowId == target->windowId)
        return true;
    stopInsertion("w1ndChg",
                  QStringLiteral("The focus moved to another window during the insertion; the rest of the "
                                 "snippet was not typed and the clipboard is back."),
                  QCoreApplication::translate("PasteController",
                                              "The focus moved to another window while the snippet was typed, so "
                                              "the rest of it was not typed."));
    return false;
}

void PasteController::putBackDeletedText()
{
    // What was deleted: the abbreviation, and the trigger key that the
    // replay types again after it.
    KeySynthesizer *synthesizer = keySynthesizer();
    const QString abbreviation = m_current->abbreviation.value_or(QString());
    // The keyboard monitor sees the typed-back abbreviation, and the trigger
    // key replayed after it, as if the user typed them: that once, it leaves them.
    m_typedBack = TypedBack{abbreviation, m_current->target ? m_current->target->windowId : 0};
    if (synthesizer && synthesizer->typeText(abbreviation))
        Log::warning(
            "n0Past3",
            QStringLiteral("The target window never read the pasted snippet; the abbreviation was typed back."));
    else
        Log::warning(
            "n0Past4",
            QStringLiteral(
                "The target window never read the pasted snippet, and the abbreviation couldn't be typed back."));
    const QString application = m_current->target ? m_current->target->bundleIdentifier : QString();
    endInsertion(true);
    tellOnceThatTheTargetDoesNotPaste(application);
}

bool PasteController::isTheAbbreviationTypedBack(const std::optional<QString> &abbreviation)
{
    const std::optional<TypedBack> typedBack = std::exchange(m_typedBack, std::nullopt);
    if (!typedBack || abbreviation != typedBack->abbreviation)
        return false;
    FrontmostApplication *frontmost = ServiceRegistry::get<FrontmostApplication>();
    const std::optional<RunningApplication> active = frontmost ? frontmost->activeApplication() : std::nullopt;
    return !active || active->windowId == typedBack->windowId;
}

void PasteController::tellOnceThatTheTargetDoesNotPaste(const QString &application)
{
    if (m_toldTargetDoesNotPaste)
        return;
    m_toldTargetDoesNotPaste = true;
    tellThatTheSnippetWasNotInserted(
        application.isEmpty()
            ? QCoreApplication::translate(
                "PasteController", "The window didn't take the pasted snippet; your abbreviation was typed back.")
            : QCoreApplication::translate("PasteController",
                                          "%1 didn't take the pasted snippet; your abbreviation was typed back.")
                  .arg(application));
}

void PasteController::tellThatTheSnippetWasNotInserted(const QString &why)
{
    // Long enough to read a sentence of two lines.
    constexpr int kNotInsertedMessageLifetimeMs = 10000;
    const QString title = QCoreApplication::translate("PasteController", "Snippet not inserted");
    // Without a notification service the tray icon tells it.
    UserNotifications *notifications = ServiceRegistry::get<UserNotifications>();
    if (!notifications) {
        if (m_hooks.showTrayMessage)
            m_hooks.showTrayMessage(title, why, kNotInsertedMessageLifetimeMs);
        return;
    }
    UserNotifications::Notification notice;
    notice.title = title;
    notice.body = why;
    notifications->post(notice, {}, [self = QPointer<PasteController>(this), title, why](const QString &error) {
        Log::error("n0PastN", error);
        PasteController *controller = self.data();
        if (controller && controller->m_hooks.showTrayMessage)
            controller->m_hooks.showTrayMessage(title, why, kNotInsertedMessageLifetimeMs);
    });
}

void PasteController::stopInsertion(const char *tag, const QString &why, const QString &toldUser)
{
    Log::warning(tag, why);
    tellThatTheSnippetWasNotInserted(toldUser);
    {
        // A queued delimiter belongs to the stopped insertion's window.
        m_heldKeyReplay.dropMissedKeys();
    }
    endInsertion(true);
}

void PasteController::hideApp()
{
    if (!SettingsController::shared().autoPasteEnabled())
        return;
    const bool editorWindowVisible = m_hooks.isEditorWindowVisible && m_hooks.isEditorWindowVisible();
    // Only windows that stepped aside come back: showing ours again when they
    // stayed where they were would only pull them over the target.
    const bool hidden = m_hooks.hideApplication && m_hooks.hideApplication();
    if (editorWindowVisible && hidden)
        m_hadRegularActivationPolicy = true;
}

// ---- The end ----

void PasteController::finishPaste()
{
    setPerformingAPaste(false);
    Q_EMIT stepDone(Step::finished);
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
    if (!key.isOwnEvent) {
        ++m_userInputsSeen;
        m_sinceUserKey.start();
    }
    return m_heldKeyReplay.holdBackIfHolding(key);
}

void PasteController::noteUserClick()
{
    ++m_userInputsSeen;
    ++m_userClicksSeen;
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
