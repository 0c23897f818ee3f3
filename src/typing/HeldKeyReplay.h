#pragma once

#include "platform/EventTap.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QTimer>

#include <functional>

class KeySynthesizer;

// The user's keys typed while an insertion types: held back from the target
// window, and replayed after the snippet in the order typed.
//
// It sits between the event tap and the keyboard monitor. While it holds, the
// key synthesizer keeps the user's keys from the target (and tells which it
// kept) and the monitor leaves them alone (`holdBackIfHolding`). When the
// insertion ends, or after the 2 s watchdog at the latest, the insertion's
// queued keys (its trigger delimiter) go out first, then the held keys, one
// by one, so that the monitor sees each before the next: a replayed key that
// completes another abbreviation starts that insertion, and the rest waits
// for it. Keys typed after the trigger that reached the target before the
// hold began are counted for the insertion's deletion and replayed too, so no
// key is lost or lands before the snippet.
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
    // monitor saw it late).
    bool holdBackIfHolding(const KeyEvent &key);
    // Queues a key to follow the snippet of the next insertion (the delimiter
    // that triggered it), also while another insertion still runs.
    void queueForNextInsertion(const KeyEvent &key);
    // Every key waiting for a replay or for the next insertion.
    QList<KeyEvent> pendingKeys() const;
    // Drops every key waiting for a replay, held ones included.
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
    // Holds the user's keys and arms the watchdog.
    void hold();
    // Stops holding and replays what was held (after the insertion's own keys).
    void release();
    // The fill-in window takes the keyboard: stop holding, keep what was held.
    void pauseForFillIn();
    // Characters of keys typed after the trigger that reached the target before
    // the hold began; they are deleted with the abbreviation and replayed.
    int takeKeysThatReachedTheTarget();
    // Whether another insertion waits to start; a replayed key that started one
    // leaves the rest of the replay to it.
    void setInsertionWaitingCheck(std::function<bool()> check);

private:
    KeySynthesizer *keySynthesizer() const;
    void collectHeldKeys();
    void takeKeysToReplay();
    void startReplay();
    void replayNextHeldKey();
    void endReplay();
    void afterOwnKeysSeen(std::function<void()> next);

    mutable QMutex m_mutex;
    // Guarded by m_mutex (shared with the monitor).
    bool m_holding = false;
    QList<KeyEvent> m_missedEvents;
    QList<KeyEvent> m_keysForNextInsertion;
    // The user's keys the monitor saw while keys were held.
    QList<KeyEvent> m_seenWhileHolding;
    // Held keys already replayed, for the monitor that sees them late.
    QList<KeyEvent> m_replayedHeldKeys;

    // GUI thread only.
    // What the synthesizer kept from the target window, in order.
    QList<KeyEvent> m_heldKeys;
    // Keys being replayed one by one, and whether that runs.
    QList<KeyEvent> m_replayQueue;
    int m_replayQueueOwnKeys = 0; // leading keys queued by the insertion itself
    bool m_replaying = false;
    QTimer m_watchdog;
    std::function<bool()> m_insertionWaiting;
};
