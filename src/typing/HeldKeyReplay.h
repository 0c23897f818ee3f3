#pragma once

#include "platform/EventTap.h"
#include "typing/OwnWindowKeyPresses.h"

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>
#include <utility>

class KeySynthesizer;

// The user's keys typed while an insertion types: kept out of the snippet's
// way and typed again after it, in the order typed.
//
// It sits between the event tap and the keyboard monitor. While it holds, the
// monitor leaves the user's keys alone (`holdBackIfHolding`). Where the key
// synthesizer can keep keys from the target it does (and tells which it
// kept); on X11 only the keys that move the caret or delete are kept, and
// every other key lands in the target at once, except in the moment from the
// replay's last look until such a key has been typed again: characters are
// kept then too, so that none lands ahead of it. A dead key typed again goes
// out with the key that completes it, nothing between them; a dead key of
// the user's that waits in the target when a key of ours goes out is ended
// there first. A key that lands is
// accounted for: before each of the insertion's own key
// presses (the deletion, the paste, key-press macros, each replayed key) the
// tap is made to hand on every key the X server has handled so far, and the
// characters that landed since the last look are deleted, so that nothing
// lands inside the snippet or ahead of a key typed earlier, and are queued to
// be typed again. A key that slips in around a paste (ahead of it, or of its text where the target reads pastes
// late) is taken out with the pasted text, which goes again. A key the monitor sees late, that landed before keys the
// replay already typed again, is put right by deleting those too (the tap
// tells where a key landed among the synthesizer's own). When the insertion
// ends, or after the 2 s watchdog at the latest (never before the first
// part's text is in the target, nor while a paste waits for the target to
// read it), the insertion's queued keys
// (its trigger delimiter) go out first, then the user's keys in the order
// typed (kept ones among those that landed, by the server's time), one by one, so
// that the monitor sees each before the next (the replay waits for the tap
// to catch up): a replayed key that completes another abbreviation starts
// that insertion, which also takes the keys that landed around it, and the
// rest waits for it with the user's keys still held.
//
// The monitor's side is thread-safe; the engine's side runs on the GUI thread.
class HeldKeyReplay : public QObject
{
    Q_OBJECT

public:
    explicit HeldKeyReplay(QObject *parent = nullptr);
    ~HeldKeyReplay() override;

    // ---- The keyboard monitor's side ----

    bool isHolding() const;
    // Answers whether the monitor must leave the user's key to the replay:
    // keys are held, or the key was held and has been replayed already (the
    // monitor saw it late). A key pressed in one of our windows, seen late,
    // is left alone: it never reached the target.
    bool holdBackIfHolding(const KeyEvent &key);
    // Queues a key to follow the snippet of the next insertion (the delimiter
    // that triggered it), also while another insertion still runs.
    void queueForNextInsertion(const KeyEvent &key);
    // Every key waiting for a replay or for the next insertion.
    QList<KeyEvent> pendingKeys() const;
    // Drops the keys queued to follow a snippet (a delimiter); those that
    // reached the target stay where they landed. Keys the synthesizer kept
    // from the target are still typed when the hold ends.
    void clear();
    // Drops the keys that slipped past the hold (a queued delimiter): they
    // stay where they landed when an insertion stops or only copies.
    void dropMissedKeys();

    // ---- The insertion engine's side ----

    // The keys queued for the next insertion, handed to its request.
    QList<KeyEvent> takeKeysForNextInsertion();
    // Drops the keys queued for the next insertion (its snippet went away).
    void discardKeysForNextInsertion();
    // The insertion starting now replays these first when it ends.
    void startInsertion(QList<KeyEvent> queuedKeys);
    // The running insertion's own keys (its trigger key), out of the replay
    // while it waits for its text with the user's keys free, and back.
    QList<KeyEvent> takeInsertionKeys();
    void giveBackInsertionKeys(QList<KeyEvent> keys);
    // Hands the monitor every key the X server has handled so far.
    void catchUpWithTheTap();
    // Holds the user's keys and arms the watchdog.
    void hold();
    // One of our windows (the fill-in window) is about to take the keyboard:
    // until it has it, every key is kept, characters too, and none is typed
    // again before the insertion ends, so that a key typed ahead neither lands
    // in the target nor reaches that window unseen. `pauseWhileWaiting` ends it.
    void holdEveryKeyWhileOurWindowOpens();
    // Stops holding and replays what was held (after the insertion's own keys).
    void release();
    // The insertion waits for the user (the fill-in window) or for its text:
    // stop holding and keep what was held. Keys that reach the target
    // meanwhile go on to the monitor and are watched too: they are deleted
    // with the abbreviation and typed again after the snippet, as held keys
    // are; a key pressed in one of our windows is left out.
    void pauseWhileWaiting();
    // The user's keys that reached the target since the insertion began and
    // are still there, to be deleted and typed again after the snippet, in order.
    QList<KeyEvent> keysThatReachedTheTarget() const;
    // The insertion ends untyped: every key still in the target stays where
    // it landed and is not typed again.
    void leaveKeysWhereTheyLanded();
    // Characters of keys typed after the trigger that reached the target before
    // the hold began; they are deleted with the abbreviation and replayed.
    int takeKeysThatReachedTheTarget();
    // Whether a key that moves the caret or deletes (Return, Tab, an arrow, a
    // backspace) reached the target since the last look: a deletion counted
    // in characters would then take the wrong ones.
    bool aKeyThatMovesTheCaretReachedTheTarget();
    // Deletes the characters of keys that reached the target since the last
    // look, so that the next synthesized key lands where they were; they are
    // typed again after the snippet in their order.
    void undoKeysThatReachedTheTarget();
    // The paste key goes out next, over a text of `characters` characters:
    // a key seen later that landed before it sits ahead of the pasted text.
    void notePaste(int characters);
    // The target asks for the pasted text and waits for it: the keys that
    // reached it since the paste key are deleted now, before the text is
    // there (whether the target put them ahead of it or holds them for after
    // it), and typed again after the snippet. When a key seen late landed
    // before the paste key, they are left for `takeKeysAheadOfThePaste`,
    // unless the text can't be taken back: then characters are held as well
    // until the target has read it.
    void undoKeysBeforeThePastedText(bool textCanBeTakenBack);
    // Keys that landed around the last paste (looked for after catching up with the tap), ahead of it or, in a
    // target that reads pastes late, ahead of its text: queued to be typed again after the snippet. Answers the
    // characters to delete from the end to take them out with the pasted text, which then goes again; 0 when
    // none. Called once the target has read the paste: keys from then on follow its text. Where the text
    // can't be taken back (a terminal has handed its lines on), 0: the keys are taken for keys after it.
    int takeKeysAheadOfThePaste(bool textCanBeTakenBack);
    // Whether another insertion waits to start; a replayed key that started one
    // leaves the rest of the replay to it.
    void setInsertionWaitingCheck(std::function<bool()> check);
    // Whether keys typed now would land ahead of the insertion's text or be
    // taken by its deletion: the watchdog waits for the text before it types
    // the held keys.
    void setTextOnItsWayCheck(std::function<bool()> check);
    // While the monitor is handed the keys the tap has still on their way
    // (inside the engine's own steps): an insertion a key starts must wait
    // for the step to finish.
    bool isCatchingUp() const { return m_catchingUp; }

private:
    KeySynthesizer *keySynthesizer() const;
    // Whether a key that `matches` reached the target since the last look (after catching up with the tap).
    bool aKeyReachedTheTarget(const std::function<bool(const KeyEvent &)> &matches);
    // Ends dead keys of the user's that wait in the target with a space;
    // answers whether it went out. Called and returns with `lock` held.
    bool endDeadKeysInTheTarget(QMutexLocker<QMutex> &lock);
    void collectHeldKeys();
    void takeKeysToReplay();
    void startReplay();
    void replayNextHeldKey();
    // Whether the key replayed next is a Return, Tab or arrow, which can't be taken back.
    bool aKeyThatStaysGoesNext() const;
    // Types the first key of the queue again, with the key that completes
    // it where it is a dead key, and notes them among those replayed.
    // The queued keys take what the monitor read of them since they were
    // queued, waiting for it where the next key's reading is still on its way.
    void takeLateReadings();
    void replayFirstQueuedKeys(KeySynthesizer &synthesizer);
    void endReplay();
    // A replayed key completed an abbreviation: the rest of the replay is that insertion's.
    bool anotherInsertionWaits() const;
    bool handingOverToAnotherInsertion() const;
    void afterOwnKeysSeen(std::function<void()> next);
    void stopHoldingCharactersForThePaste();

    mutable QMutex m_mutex;
    // Guarded by m_mutex (shared with the monitor).
    bool m_holding = false;
    QList<KeyEvent> m_missedEvents;
    QList<KeyEvent> m_keysForNextInsertion;
    // The user's keys the monitor saw while keys were held or watched.
    QList<KeyEvent> m_seenWhileHolding;
    // Whether the hold pauses while the insertion waits, watching the keys.
    bool m_watching = false;
    // Of those, the ones the monitor also handled as typed (watched, not
    // held): the backspaces that undo them take them back from its word.
    QList<KeyEvent> m_handledByTheMonitor;
    // Held keys already replayed, for the monitor that sees them late.
    QList<KeyEvent> m_replayedHeldKeys;
    // Of those, keys a program mapped for their press alone, as the monitor
    // read them: what they typed, which the synthesizer may not know.
    QList<KeyEvent> m_mappedKeysSeenLate;
    // Backspaces sent to undo keys, not yet seen by the monitor, in order:
    // whether the monitor must leave each alone (it undoes a key the monitor
    // never saw) or see it (it undoes a replayed key the monitor saw).
    QList<bool> m_undoingBackspaces;
    // Spaces sent to end a user's dead key waiting in the target, not yet
    // seen by the monitor: it leaves them alone.
    int m_deadKeyEndingSpaces = 0;

    // GUI thread only.
    // What the synthesizer kept from the target window, in order.
    QList<KeyEvent> m_heldKeys;
    // Keys that reached the target and were deleted again, to be retyped, in order.
    QList<KeyEvent> m_landedKeys;
    // Keys being replayed one by one, and whether that runs.
    QList<KeyEvent> m_replayQueue;
    int m_replayQueueOwnKeys = 0; // leading keys queued by the insertion itself
    // The keys this replay typed, with the synthesizer's count before each:
    // a user's key seen late that landed before some of them sits in the
    // target ahead of them.
    struct Replayed {
        KeyEvent key;
        quint64 sentBefore;
        bool ownKey;
    };
    QList<Replayed> m_replayed;
    // The synthesizer's count before the last Return, Tab or arrow the replay
    // typed: a user's key that landed before it stays there.
    std::optional<quint64> m_caretKeyReplayedAfter;
    bool m_replaying = false;
    bool m_catchingUp = false;
    // Whether the last look caught up with the tap: the monitor has seen every key sent so far.
    bool m_tapCaughtUp = true;
    int m_replayCatchUpTries = 0;
    // The last paste: the synthesizer's count before its key, and its length.
    std::optional<std::pair<quint64, int>> m_paste;
    // Characters are held while a terminal reads a text of several lines, and while our window opens.
    bool m_charactersHeldForThePaste = false;
    bool m_insertionStartedWhileReplaying = false;
    QTimer m_watchdog;
    QElapsedTimer m_heldSince;
    std::function<bool()> m_insertionWaiting;
    std::function<bool()> m_textOnItsWay;
    OwnWindowKeyPresses m_ownWindowKeys;
};
