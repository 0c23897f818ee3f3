#pragma once

#include "platform/Clipboard.h"
#include "platform/KeySynthesizer.h"
#include "platform/SharedInstance.h"
#include "store/SnippetType.h"
#include "typing/HeldKeyReplay.h"
#include "typing/InsertionMacroEngine.h"
#include "typing/InsertionSteps.h"

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <any>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QTextDocument;
class UserNotifications;
struct InsertionPartForms;

// The snippet being inserted, as far as the insertion engine needs it.
struct InsertedSnippet {
    SnippetType type = SnippetType::plainText;
    bool executesAsJavaScript = false;
    // The store's record, handed on untouched to the fill-in window.
    std::any record;
};

// The insertion engine: types a snippet into the frontmost application part
// by part through the clipboard and synthesized key presses (Ctrl+V, the keys
// of key-press macros, Left Arrow to the cursor macro), deletes the typed
// abbreviation first and gives the user's clipboard back afterwards.
//
// An insertion is a list of steps (PasteControllerSteps.cpp): delete the
// abbreviation, put a part on the clipboard, paste it, wait until the target
// has read it, press an action's key, move the cursor, give the clipboard
// back. Each ends done, retry or failed; InsertionStepRunner runs them on the
// GUI thread from one-shot timers and the clipboard's "data fetched" answer,
// so the event loop keeps serving the clipboard to the target window
// meanwhile. One insertion runs at a time: a second `paste` waits until the
// running one has ended (clipboard restored) and then starts.
//
// While an insertion types, the user's keys are held back and replayed
// after it (HeldKeyReplay); the keyboard monitor reaches that through
// `isPerformingAPaste`, `holdBackIfPerformingAPaste` and `missedEvents`.
class PasteController : public QObject
{
    Q_OBJECT

public:
    static PasteController &shared() { return SharedInstance<PasteController>::get(); }
    // Drops the instance (tests only); the next `shared()` starts afresh.
    static void resetForTesting() { SharedInstance<PasteController>::reset(); }

    using Completion = std::function<void()>;

    // Starts an insertion and returns at once. `abbreviation` is the typed
    // abbreviation, none for a snippet chosen in a menu or by a shortcut.
    // `swallowedCharactersInTarget`: characters of keys the keyboard monitor
    // swallowed that reached the target window all the same (the X11 tap
    // only observes); they are deleted with the abbreviation.
    void paste(const QTextDocument &text, const InsertedSnippet &snippet, const std::optional<QString> &abbreviation,
               Completion completion = {}, int swallowedCharactersInTarget = 0);
    // The same with a copy made for this insertion, which it takes over: a
    // long text is not copied again.
    void paste(std::unique_ptr<QTextDocument> text, const InsertedSnippet &snippet,
               const std::optional<QString> &abbreviation, Completion completion = {},
               int swallowedCharactersInTarget = 0);
    void paste(const QString &plainText, const InsertedSnippet &snippet, const std::optional<QString> &abbreviation,
               Completion completion = {}, int swallowedCharactersInTarget = 0);
    // Makes a text on a thread of its own; the document belongs to the GUI thread.
    using TextMaker = std::function<std::unique_ptr<QTextDocument>()>;
    // The same with a text still to be made (a long stored text decoded): it is
    // made away from the GUI thread, and the insertion starts once it is there,
    // with the user's keys held from its start as while it types.
    void pasteMadeText(TextMaker makeText, const InsertedSnippet &snippet, const std::optional<QString> &abbreviation,
                       Completion completion = {}, int swallowedCharactersInTarget = 0);

    // The fill-in window's "Paste Now": continues the waiting insertion with
    // the completed text.
    void setSnippetText(std::shared_ptr<QTextDocument> text);
    void performPaste();
    // The fill-in window's copy buttons, after they put the text on the clipboard.
    void finishCopyOnly();
    // The fill-in window was closed without a result (or the insertion is
    // stopped): it ends at once, a queued delimiter key is dropped, and a
    // clipboard that typing had emptied comes back.
    void cancelInsertion();

    // The user's keys held back while an insertion types, replayed after it.
    HeldKeyReplay &heldKeys() { return m_heldKeyReplay; }

    // Shared with the keyboard monitor (thread-safe).
    bool isPerformingAPaste() const;
    // Answers whether the monitor must leave the user's key to the replay:
    // an insertion is typing, or the key was held and has been replayed
    // already (the monitor saw it late).
    bool holdBackIfPerformingAPaste(const KeyEvent &key);
    // The user clicked: the cursor may have moved from where the last key went.
    void noteUserClick();
    // Queues a key to follow the snippet of the next `paste` (the delimiter
    // that triggered it), also while another insertion still runs.
    void appendMissedEvent(const KeyEvent &key);
    QList<KeyEvent> missedEvents() const;
    // Drops every key waiting for a replay, held ones included.
    void clearMissedEvents();
    // Drops the keys queued for the next `paste` (its snippet went away).
    void discardQueuedKeys();

    // A text correction: deletes `oldText` (and the key that ended it) and
    // pastes `newText` in its place, then gives the clipboard back.
    void replaceTypedText(const QString &oldText, const QString &newText);

    // Puts back the user's clipboard that an insertion cut short by the end
    // of the process had replaced, or that this process held when it was
    // killed, unless another program has put something on the clipboard
    // since (called once at start).
    void restoreClipboardOfAnInterruptedInsertion();

    // The first plain text on the clipboard, or none (a new snippet from the clipboard).
    std::optional<QString> clipboardPlainText();

    bool newSnippetTextIsAvailable() const { return m_newSnippetTextIsAvailable; }
    void setNewSnippetTextIsAvailable(bool available) { m_newSnippetTextIsAvailable = available; }

    // What the engine asks of the application shell and the fill-in window;
    // the shell connects them at start-up. Unset hooks do nothing.
    struct Hooks {
        // Shows the fill-in window for the text; it later calls
        // performPaste (after setSnippetText), finishCopyOnly or cancelInsertion.
        // The window shares the text, which stays unchanged while it waits.
        std::function<void(std::shared_ptr<const QTextDocument> text, const InsertedSnippet &snippet)> showFillInWindow;
        // Closes the fill-in window without a result, which cancels the insertion waiting for it.
        std::function<void()> closeFillInWindow;
        // Whether the fill-in window has the keyboard; the user's keys are
        // held until it has. Unset: at once.
        std::function<bool()> fillInWindowHasTheKeyboard;
        // Whether the main editor window is visible.
        std::function<bool()> isEditorWindowVisible;
        // Hides the application's windows so the target window gets the keys;
        // answers whether it hid them (not when the target has the keyboard already).
        std::function<bool()> hideApplication;
        // Shows the application again (its editor window), after an insertion.
        std::function<void()> showApplication;
        // Opens the settings window (the copy-only notice's default action).
        std::function<void()> openSettings;
        // Shows a message at the tray icon for `lifetimeMs`: the copy-only
        // notice where no notification service shows it.
        std::function<void(const QString &title, const QString &body, int lifetimeMs)> showTrayMessage;
    };
    void setHooks(Hooks hooks);

    // The macro stages (by default through MacroInterpreter); null
    // sends text out as written.
    void setMacroEngine(std::shared_ptr<InsertionMacroEngine> engine);

    // The steps of an insertion, in the order they happen.
    enum class Step { macrosExpanded, abbreviationDeleted, pasteSent, pasteFetched, finished };
    Q_ENUM(Step)

Q_SIGNALS:
    // A step of the insertion in progress is done (for timing it).
    void stepDone(PasteController::Step step);
    // An insertion has ended (typed, copied, cancelled or stopped) and the
    // clipboard is the user's again; the next waiting insertion starts.
    void insertionEnded();

private:
    friend class SharedInstance<PasteController>;
    friend struct std::default_delete<PasteController>;
    PasteController();
    ~PasteController() override;

    struct Request;
    struct TextBeingMade;
    struct Part;
    using Steps = std::deque<InsertionStep>;

    // Entry and serialisation.
    Request requestFor(const InsertedSnippet &snippet, const std::optional<QString> &abbreviation,
                       Completion completion, int swallowedCharactersInTarget);
    void enqueue(Request request);
    void startNext();
    // The insertion's text is there: its macros are expanded and the work starts.
    void startWithItsText();
    void textMade(const std::shared_ptr<TextBeingMade> &made);
    void endInsertion(bool restoreClipboard);

    // Preparation and the split into parts.
    void preparePaste();
    // Shows the fill-in window, the user's keys held until it has the keyboard.
    void askForTheFillInValues();
    // Stops holding the user's keys once the fill-in window has the keyboard,
    // or once it has waited too long for it.
    void lookWhetherTheFillInWindowHasTheKeyboard();
    // The text split at its actions, in text order (one part without actions).
    QList<Part> splitIntoParts(const QList<InsertionAction> &actions);
    // Runs `next` once the target window has the focus: given back when one
    // of our windows took it; the insertion stops when the user went to
    // another application's window.
    void withTargetFocused(std::function<void()> next);
    // Whether the target still has the focus; stops the insertion when not.
    bool keysStillGoToTheTarget();

    // The lists of steps an insertion runs (PasteControllerSteps.cpp).
    // Each part put on the clipboard and pasted (the abbreviation deleted
    // first, before the clipboard changes), each action after the part
    // before it, then the cursor move and the end.
    Steps typingSteps(const QList<Part> &parts, const QList<InsertionAction> &actions);
    // The target's selection copied, for the selection macro.
    Steps selectionCaptureSteps(bool emptyClipboardFirst);
    // The completion, then the clipboard given back (or the insertion ends without).
    Steps endingSteps();

    // The steps (each answers how it ended).
    StepResult putPartOnClipboard(const Part &part);
    StepResult deleteAbbreviation();
    StepResult pastePart();
    // Once the target has read the paste (or the grace time is over): keys
    // that landed ahead of it go out with it, and it goes again.
    StepResult confirmPasteRead();
    // `actionsLeft`: the actions after this one, for the log.
    StepResult performAction(const InsertionAction &action, qsizetype actionsLeft);
    StepResult moveCursorToItsMacro();
    StepResult finishTyping();
    StepResult copySelection(bool emptyClipboardFirst);
    StepResult takeSelection();
    // A text correction: the typed word deleted and its correction pasted, then the end.
    void runCorrection();
    StepResult typeCorrection();

    // Deletes the typed abbreviation once; false when the keys could not be sent.
    bool removeTypedAbbreviation();
    // Whether backspaces counted from the typed abbreviation's end still reach
    // it; when a key that moves the cursor got there first, the insertion stops.
    bool abbreviationStillWhereTyped();

    // Smart and script snippets: their text is generated, then typed as one part.
    static bool generatesItsText(const InsertedSnippet &snippet);
    StepResult generatePart(const QList<InsertionAction> &actions);
    void appendGeneratedPart(const QString &text);
    // While the answer is on its way the abbreviation stays as typed and the
    // user's keys go where they are typed; its trigger key waits with it.
    void awaitTheAnswer();
    // Another insertion is asked for while an answer is on its way: the
    // abbreviation waiting for it stays as typed, and the new one goes at once.
    void giveUpTheAwaitedAnswer();
    // Another insertion is asked for while the fill-in window waits: it
    // closes, its abbreviation stays as typed, and the new one goes.
    void giveUpTheFillInWindow();
    // Whether the user typed or clicked after the abbreviation, or another
    // application's window has the focus now: the abbreviation's place is not
    // known any more.
    bool userMovedOnSinceTheTrigger();
    // Whether the user only typed characters on since the trigger, and those reached the target.
    bool userOnlyTypedCharactersOn();
    // The target never read the paste that followed the deletion: the
    // abbreviation is typed back, the user told once.
    void putBackDeletedText();
    void tellOnceThatTheTargetDoesNotPaste(const QString &application);
    void tellThatTheSnippetWasNotInserted(const QString &why);
    // Whether a request is the abbreviation just typed back into the same window.
    bool isTheAbbreviationTypedBack(const std::optional<QString> &abbreviation);
    // Ends the insertion before it has been typed: logged, the user told
    // `toldUser`, clipboard back.
    void stopInsertion(const char *tag, const QString &why, const QString &toldUser);
    void hideApp();
    void finishPaste();

    double delayBetweenParts() const;
    double restoreDelay() const;
    // How long after the target read the last paste another snippet may go
    // on the clipboard: no sooner than a next part would.
    double delayBeforeTheNextSnippet() const;

    // Held-back keys: held while typing, replayed at the end.
    void setPerformingAPaste(bool performing);
    int queueKeysThatReachedTheTarget();

    // Clipboard.
    ClipboardContent snapshotClipboardItems();
    // The user's clipboard, taken before typing replaces it, and kept on disk
    // meanwhile. It comes at once when the copy kept as the clipboard changes
    // is up to date, else once that copy is read.
    void saveUserClipboard();
    // Runs `next` once the user's clipboard is saved: nothing may replace it before.
    void afterUserClipboardSaved(std::function<void()> next);
    // Puts the part on the clipboard; a long part's forms are made on a thread
    // of its own, and the step ends when they are on the clipboard (later).
    StepResult writePart(const Part &part);
    void putFormsOnClipboard(const InsertionPartForms &forms);
    void writeToClipboard(const ClipboardContent &content);
    bool pasteClipboardContent(const QString &action);
    void restoreClipboard();
    // Gives the user's clipboard back after the restore delay, unless another
    // insertion waits: that one takes it over and gives it back in the end.
    StepResult giveClipboardBackOrHandItOn();
    void handTheUserClipboardToTheNextInsertion();
    static std::optional<QString> firstPlainText(const ClipboardContent &content);
    void onClipboardFetched();

    // Keys.
    // Each answers false when the key couldn't be pressed: the insertion has
    // then stopped, the clipboard given back.
    bool pressDelete(int count);
    bool pressPasteKey();
    bool pressCopyKey();
    bool pressLeftArrow(int count);
    bool pressKey(quint16 keyCode, quint64 modifierFlags, int count = 1,
                  KeySynthesizer::Tap tap = KeySynthesizer::Tap::session);

    // Copy-only end.
    void finishCopyOnlyInsertion();
    void postCopyOnlyNotice();
    void openSettingsWindow();

    Clipboard *clipboard() const;
    KeySynthesizer *keySynthesizer() const;

    HeldKeyReplay m_heldKeyReplay;
    InsertionStepRunner m_steps;

    std::shared_ptr<InsertionMacroEngine> m_macroEngine;
    Hooks m_hooks;
    std::deque<Request> m_waiting;
    bool m_running = false;
    bool m_newSnippetTextIsAvailable = false;

    // The insertion in progress.
    std::unique_ptr<Request> m_current;
    bool m_typingStarted = false;
    bool m_hadRegularActivationPolicy = false;
    ClipboardContent m_clipboardItems;
    bool m_userClipboardSaved = false;
    // The user's clipboard kept by the insertion before, for the next one;
    // the clipboard holds that insertion's snippet meanwhile.
    std::optional<ClipboardContent> m_userClipboardFromTheInsertionBefore;
    bool m_clipboardTakenOver = false;
    // Only the clipboard's return is left: an insertion queued now takes it over.
    bool m_waitingToGiveTheClipboardBack = false;
    std::function<void()> m_afterUserClipboardSaved;
    ClipboardContent m_selectionItems;
    bool m_abbreviationHasBeenRemoved = false;
    std::optional<TextRange> m_cursorRange;
    // Shared with the parts cut from it, which only read it.
    std::shared_ptr<QTextDocument> m_snippetText;
    bool m_needsInput = false; // the fill-in window asks for values first
    bool m_awaitingFillIn = false; // the fill-in window is open for this insertion
    // Until the fill-in window has the keyboard: looked at again and again.
    QTimer m_fillInKeyboardLook;
    QElapsedTimer m_fillInShownSince;
    // Since the user's last key (GUI thread).
    QElapsedTimer m_sinceUserKey;
    int m_numberOfKeyTypesToGetToCursorPosition = 0;
    // The part just put on the clipboard was empty: its paste is skipped.
    bool m_ignorePaste = false;
    // The characters the next paste inserts, and whether the press now sent is the paste.
    int m_pastedCharacters = 0;
    bool m_pressingPasteKey = false;
    // The abbreviation is deleted, and the target hasn't read the paste yet.
    bool m_deletedAwaitingPaste = false;
    // Whether the text on the clipboard can be deleted again once pasted, and
    // the characters to delete at the read to take it out with the keys that
    // landed around it (it then goes again).
    bool m_pasteCanBeTakenBack = true;
    int m_keysAroundThePaste = 0;
    bool m_toldTargetDoesNotPaste = false;
    struct TypedBack {
        QString abbreviation;
        quint64 windowId = 0;
    };
    std::optional<TypedBack> m_typedBack;
    quint64 m_generation = 0; // invalidates the callbacks of an ended insertion
    // A generated snippet's answer is awaited, and the keys to type after it.
    bool m_awaitingAnswer = false;
    QList<KeyEvent> m_keysAfterTheAnswer;
    // Every key and click of the user's the keyboard monitor has seen (monitor's side).
    std::atomic<quint64> m_userInputsSeen = 0;
    std::atomic<quint64> m_userClicksSeen = 0;
};
