#include "typing/HeldKeyReplay.h"

#include "platform/Characters.h"
#include "platform/KeySynthesizer.h"
#include "platform/Log.h"
#include "platform/ServiceRegistry.h"
#include "platform/VirtualKeyCodes.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

constexpr int kWatchdogMs = 2000;
// The watchdog's wait for an insertion's text ends here all the same: each of
// its steps gives up well before (the clipboard's owner, the target's read),
// and a hung insertion must not keep the user's keys.
constexpr int kLongestHoldMs = 8000;
// How often the watchdog looks again while the insertion's text is on its way to the target.
constexpr int kTextOnItsWayLookMs = 50;
// Enough for every key a fast typist gets in before the monitor catches up.
constexpr qsizetype kReplayedKeysKept = 64;
// How long a look at the keys that landed waits for the tap to catch up with
// the X server; past it the look goes by what the monitor has seen, and keys
// it sees later are misplaced. The tap answers within a millisecond or two,
// but on a busy machine its thread can wait its turn for more than 100 ms.
constexpr int kCatchUpWithinMs = 500;
constexpr int kUndoLooks = 8;
// How many times the replay waits for the monitor to see the key it sent last
// before it sends the next all the same (each wait at most kCatchUpWithinMs).
constexpr int kReplayCatchUpTries = 10;

// The same press: the key's native code and the server's time stamp. The
// system's own key code is no help where the native one is known: the tap
// finds it by what the key produces in the current layout, the grab by the
// key's position, and the two differ on layouts such as AZERTY.
bool isSamePress(const KeyEvent &a, const KeyEvent &b)
{
    return a.nativeKeyCode == b.nativeKeyCode && a.timestamp == b.timestamp
        && (a.nativeKeyCode != 0 || a.keyCode == b.keyCode);
}

bool takeSamePress(QList<KeyEvent> &keys, const KeyEvent &key)
{
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if (isSamePress(*it, key)) {
            keys.erase(it);
            return true;
        }
    }
    return false;
}

// A key the synthesizer kept takes what the tap read at its press where a
// program mapped the key for that press alone: the synthesizer reads the
// kept press later, when the program may have mapped the key back.
void takeMappedKeysymsFromTheTap(QList<KeyEvent> &held, const QList<KeyEvent> &seen)
{
    for (KeyEvent &key : held) {
        const auto tapped = std::find_if(seen.cbegin(), seen.cend(),
                                         [&key](const KeyEvent &other) { return isSamePress(other, key); });
        if (tapped != seen.cend() && tapped->keyMappedByAProgram) {
            key.keysym = tapped->keysym;
            key.keyMappedByAProgram = true;
            key.characters = tapped->characters;
        }
    }
}

// The keys that landed in the target (and were deleted) and those the
// synthesizer kept, in the order typed: the server's time of each press says
// it. Without times, the keys that landed come first.
QList<KeyEvent> inTypedOrder(QList<KeyEvent> landed, const QList<KeyEvent> &held)
{
    landed += held;
    if (std::all_of(landed.cbegin(), landed.cend(), [](const KeyEvent &key) { return key.timestamp != 0; })) {
        std::stable_sort(landed.begin(), landed.end(),
                         [](const KeyEvent &a, const KeyEvent &b) { return a.timestamp < b.timestamp; });
    }
    return landed;
}

// A dead key types nothing yet: it waits in the target for the next key.
bool isDeadKey(const KeyEvent &key)
{
    return !key.isSpecialKey && key.characters.isEmpty();
}

// How many keys from `from` go out together: a dead key of the user's with
// the keys up to the one that completes it, as a key typed meanwhile that
// landed between them would meet the dead key in the target, and what comes
// of that differs between toolkits; any other key alone. The insertion's own
// keys are its delimiters, never dead keys.
qsizetype keysGoingOutTogether(const QList<KeyEvent> &queue, qsizetype from, bool ownKey)
{
    qsizetype end = from + 1;
    while (!ownKey && isDeadKey(queue.at(end - 1)) && end < queue.size())
        ++end;
    return end - from;
}

bool replayTogether(KeySynthesizer &synthesizer, const QList<KeyEvent> &keys, bool ownKey)
{
    return !ownKey && isDeadKey(keys.first()) ? synthesizer.replayDeadKeys(keys) : synthesizer.replayKey(keys.first());
}

// Where the last key that moves the caret (Return, Tab, an arrow) sits among
// the keys seen, of those that reached the target (not `held`); -1 if none did.
qsizetype lastLandedCaretKey(const QList<KeyEvent> &seen, QList<KeyEvent> held)
{
    qsizetype last = -1;
    for (qsizetype index = 0; index < seen.size(); ++index) {
        if (!takeSamePress(held, seen.at(index)) && seen.at(index).isSpecialKey)
            last = index;
    }
    return last;
}

// Characters kept from the target too, from the last look at the keys that
// landed until a key that can't be taken back has gone out: one that landed
// in between would stay ahead of it.
class CharacterHold
{
public:
    explicit CharacterHold(KeySynthesizer *synthesizer)
        : m_synthesizer(synthesizer)
    {
    }
    ~CharacterHold() { end(); }
    CharacterHold(const CharacterHold &) = delete;
    CharacterHold &operator=(const CharacterHold &) = delete;

    // Answers whether characters are held now.
    bool start()
    {
        if (!m_holding && m_synthesizer)
            m_holding = m_synthesizer->setHoldingCharacters(true);
        return m_holding;
    }
    bool isHolding() const { return m_holding; }
    void end()
    {
        if (std::exchange(m_holding, false))
            m_synthesizer->setHoldingCharacters(false);
    }

private:
    KeySynthesizer *m_synthesizer;
    bool m_holding = false;
};

} // namespace

HeldKeyReplay::HeldKeyReplay(QObject *parent)
    : QObject(parent)
{
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, [this] {
        // Keys typed before the abbreviation is deleted would be taken for it,
        // and those typed before the target has read the paste (GTK reads it
        // while it goes on with the keys after it) would sit ahead of the
        // text. The insertion waits for both a bounded time only.
        if (m_textOnItsWay && m_textOnItsWay() && m_heldSince.elapsed() < kLongestHoldMs) {
            m_watchdog.start(kTextOnItsWayLookMs);
            return;
        }
        Log::warning(
            "h0ldW4tc",
            QStringLiteral("The insertion ran past %1 ms; the keys held meanwhile are typed now.").arg(kWatchdogMs));
        startReplay();
    });
}

HeldKeyReplay::~HeldKeyReplay()
{
    if (KeySynthesizer *synthesizer = keySynthesizer())
        synthesizer->setHoldingUserKeys(false);
}

KeySynthesizer *HeldKeyReplay::keySynthesizer() const
{
    return ServiceRegistry::get<KeySynthesizer>();
}

void HeldKeyReplay::setInsertionWaitingCheck(std::function<bool()> check)
{
    m_insertionWaiting = std::move(check);
}

void HeldKeyReplay::setTextOnItsWayCheck(std::function<bool()> check)
{
    m_textOnItsWay = std::move(check);
}

// ---- The keyboard monitor's side ----

bool HeldKeyReplay::isHolding() const
{
    QMutexLocker lock(&m_mutex);
    return m_holding;
}

bool HeldKeyReplay::holdBackIfHolding(const KeyEvent &key)
{
    QMutexLocker lock(&m_mutex);
    if (key.isOwnEvent) {
        // The space that ended a user's dead key in the target.
        if (key.keyCode == VirtualKey::space && m_deadKeyEndingSpaces > 0) {
            --m_deadKeyEndingSpaces;
            return true;
        }
        // A backspace that undid a user's key the replay retypes: the
        // monitor never saw that key, so it mustn't shorten its word.
        if (key.keyCode != VirtualKey::deleteKey || m_undoingBackspaces.isEmpty())
            return false;
        return m_undoingBackspaces.takeFirst();
    }
    // A held key that the replay has queued already, seen late: it never
    // reached the target, also when keys are held again by now.
    if (takeSamePress(m_replayedHeldKeys, key)) {
        if (key.keyMappedByAProgram)
            m_mappedKeysSeenLate.append(key);
        return true;
    }
    if (m_holding) {
        if (m_ownWindowKeys.wasPressedInOurWindow(key))
            return true;
        m_seenWhileHolding.append(key);
        return true;
    }
    if (m_watching && !m_ownWindowKeys.wasPressedInOurWindow(key)) {
        m_seenWhileHolding.append(key);
        m_handledByTheMonitor.append(key);
    }
    return false;
}

void HeldKeyReplay::queueForNextInsertion(const KeyEvent &key)
{
    QMutexLocker lock(&m_mutex);
    m_keysForNextInsertion.append(key);
}

QList<KeyEvent> HeldKeyReplay::pendingKeys() const
{
    QMutexLocker lock(&m_mutex);
    return m_missedEvents + m_keysForNextInsertion;
}

void HeldKeyReplay::dropMissedKeys()
{
    QMutexLocker lock(&m_mutex);
    m_missedEvents.clear();
}

void HeldKeyReplay::clear()
{
    {
        QMutexLocker lock(&m_mutex);
        m_missedEvents.clear();
        m_keysForNextInsertion.clear();
        m_seenWhileHolding.clear();
        m_handledByTheMonitor.clear();
        m_watching = false;
    }
    // Keys the synthesizer kept never reached the target: dropped, they would be lost.
    collectHeldKeys();
}

void HeldKeyReplay::leaveKeysWhereTheyLanded()
{
    QMutexLocker lock(&m_mutex);
    m_seenWhileHolding.clear();
    m_handledByTheMonitor.clear();
    m_watching = false;
}

QList<KeyEvent> HeldKeyReplay::keysThatReachedTheTarget() const
{
    QMutexLocker lock(&m_mutex);
    return m_seenWhileHolding;
}

// ---- The insertion engine's side ----

QList<KeyEvent> HeldKeyReplay::takeKeysForNextInsertion()
{
    QMutexLocker lock(&m_mutex);
    return std::exchange(m_keysForNextInsertion, {});
}

void HeldKeyReplay::discardKeysForNextInsertion()
{
    QMutexLocker lock(&m_mutex);
    m_keysForNextInsertion.clear();
}

void HeldKeyReplay::startInsertion(QList<KeyEvent> queuedKeys)
{
    // A replayed key completed an abbreviation: the rest of the replay is the new insertion's.
    if (m_replaying)
        m_insertionStartedWhileReplaying = true;
    m_paste.reset();
    QMutexLocker lock(&m_mutex);
    m_missedEvents = std::move(queuedKeys);
}

QList<KeyEvent> HeldKeyReplay::takeInsertionKeys()
{
    QMutexLocker lock(&m_mutex);
    return std::exchange(m_missedEvents, {});
}

void HeldKeyReplay::giveBackInsertionKeys(QList<KeyEvent> keys)
{
    QMutexLocker lock(&m_mutex);
    m_missedEvents = std::move(keys) + m_missedEvents;
}

void HeldKeyReplay::hold()
{
    {
        QMutexLocker lock(&m_mutex);
        m_holding = true;
        m_watching = false;
        // A key the watcher handed on before our window had it never reached the target.
        for (auto it = m_seenWhileHolding.begin(); it != m_seenWhileHolding.end();) {
            if (m_ownWindowKeys.wasPressedInOurWindow(*it)) {
                takeSamePress(m_handledByTheMonitor, *it);
                it = m_seenWhileHolding.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (KeySynthesizer *synthesizer = keySynthesizer())
        synthesizer->setHoldingUserKeys(true);
    m_heldSince.start();
    m_watchdog.start(kWatchdogMs);
}

void HeldKeyReplay::holdEveryKeyWhileOurWindowOpens()
{
    // The watchdog would type the keys into that window.
    m_watchdog.stop();
    if (KeySynthesizer *synthesizer = keySynthesizer())
        m_charactersHeldForThePaste = synthesizer->setHoldingCharacters(true) || m_charactersHeldForThePaste;
}

void HeldKeyReplay::release()
{
    m_watchdog.stop();
    startReplay();
}

void HeldKeyReplay::startReplay()
{
    // A paste the target never read (the insertion stopped or ran out of time).
    stopHoldingCharactersForThePaste();
    if (!m_replaying) {
        m_replayed.clear();
        m_caretKeyReplayedAfter.reset();
    }
    takeKeysToReplay();
    if (m_replaying)
        return;
    m_replaying = true;
    m_insertionStartedWhileReplaying = false;
    // Keys the user types while the replay runs queue up behind it.
    {
        QMutexLocker lock(&m_mutex);
        m_holding = true;
        m_watching = false;
    }
    replayNextHeldKey();
}

void HeldKeyReplay::pauseWhileWaiting()
{
    m_watchdog.stop();
    stopHoldingCharactersForThePaste();
    {
        QMutexLocker lock(&m_mutex);
        m_holding = false;
        m_watching = true;
    }
    if (KeySynthesizer *synthesizer = keySynthesizer())
        synthesizer->setHoldingUserKeys(false);
    collectHeldKeys();
}

void HeldKeyReplay::collectHeldKeys()
{
    if (KeySynthesizer *synthesizer = keySynthesizer())
        m_heldKeys += synthesizer->takeHeldKeys();
}

void HeldKeyReplay::catchUpWithTheTap()
{
    EventTap *tap = ServiceRegistry::get<EventTap>();
    if (!tap || !tap->isKeyTapRunning() || m_catchingUp)
        return;
    // A key the server handled a moment ago may still be on its way to the
    // monitor; the next press would land after it and act on it unaccounted.
    m_catchingUp = true;
    m_tapCaughtUp = tap->deliverKeysHandledSoFar(kCatchUpWithinMs);
    if (!m_tapCaughtUp)
        Log::warning("c4tchUp",
                     QStringLiteral("The keyboard watcher didn't catch up within %1 ms.").arg(kCatchUpWithinMs));
    m_catchingUp = false;
}

int HeldKeyReplay::takeKeysThatReachedTheTarget()
{
    if (isHolding())
        catchUpWithTheTap();
    // The replayed key sent last started another insertion: the user's keys
    // that landed around it are that insertion's to delete with its
    // abbreviation and trigger, and to type after its snippet.
    if (handingOverToAnotherInsertion())
        return 0;
    collectHeldKeys();
    QList<KeyEvent> held = m_heldKeys;
    int characters = 0;
    int replayedCharacters = 0;
    QList<Replayed> retyped;
    // Per character undone, in the order typed: whether the monitor must leave its backspace alone.
    QList<bool> unseenByTheMonitor;
    QMutexLocker lock(&m_mutex);
    // A Return, Tab or arrow can't be undone, and backspaces sent after it
    // never reach the characters typed before it: a terminal has handed that
    // line on, a field has moved on. Those keys stay where they landed and are
    // not typed again; only the characters after the last such key are undone.
    const qsizetype lastKeyThatStays = lastLandedCaretKey(m_seenWhileHolding, held);
    // Dead keys that landed, waiting for the key that completes them: the
    // target composed the two, and they go out again with that key, before it.
    QList<KeyEvent> deadKeysLanded;
    qsizetype index = -1;
    for (auto it = m_seenWhileHolding.begin(); it != m_seenWhileHolding.end();) {
        ++index;
        if (takeSamePress(held, *it)) {
            ++it;
            continue;
        }
        const bool handledByTheMonitor = takeSamePress(m_handledByTheMonitor, *it);
        // A replayed Return, Tab or arrow that went out after it can't be
        // taken back, and backspaces sent now never reach the key.
        const bool aheadOfAReplayedCaretKey = m_caretKeyReplayedAfter && it->ownKeysBefore <= *m_caretKeyReplayedAfter;
        // In the target where it landed: between the snippet's pieces or
        // before keys still to be retyped. Characters are deleted and typed
        // again in their turn.
        const bool mayBeUndone = index > lastKeyThatStays && !aheadOfAReplayedCaretKey && !it->isSpecialKey;
        if (mayBeUndone && isDeadKey(*it)) {
            deadKeysLanded.append(*it);
            it = m_seenWhileHolding.erase(it);
            continue;
        }
        if (mayBeUndone) {
            // Replayed keys that went out after it landed follow it in the
            // target: they are undone too and go out again first.
            auto after = std::find_if(m_replayed.begin(), m_replayed.end(), [&](const Replayed &replayed) {
                return it->ownKeysBefore <= replayed.sentBefore;
            });
            // A dead key replayed just before it waited there for it: the
            // two composed, or the dead key was dropped. It goes again too.
            if (after != m_replayed.begin() && !std::prev(after)->ownKey && isDeadKey(std::prev(after)->key))
                --after;
            for (auto replayed = after; replayed != m_replayed.end(); ++replayed)
                replayedCharacters += Characters::count(replayed->key.characters);
            retyped += QList<Replayed>(after, m_replayed.end());
            m_replayed.erase(after, m_replayed.end());
            const int count = Characters::count(it->characters);
            characters += count;
            for (int i = 0; i < count; ++i)
                unseenByTheMonitor.append(!handledByTheMonitor);
            if (it->composed)
                m_landedKeys += deadKeysLanded;
            m_landedKeys.append(*it);
        }
        deadKeysLanded.clear();
        it = m_seenWhileHolding.erase(it);
    }
    // Still waiting in the target for their key, our next key would meet
    // them there, and what comes of that differs between toolkits: GTK takes
    // a backspace for undoing the dead key and ignores a paste, Qt drops the
    // dead key. A space ends them as one character everywhere (their accent,
    // or the space itself where the target dropped them), which is deleted
    // first; they go out again before the key the user completes them with.
    const bool endsDeadKeys = !deadKeysLanded.isEmpty() && endDeadKeysInTheTarget(lock);
    if (endsDeadKeys)
        m_landedKeys += deadKeysLanded;
    else
        m_seenWhileHolding += deadKeysLanded;
    // The backspaces remove that character first, then the replayed keys
    // (the monitor sees those go), then the user's keys from the last typed:
    // the monitor sees those go that it handled as typed, and leaves the
    // others alone.
    if (endsDeadKeys)
        m_undoingBackspaces.append(true);
    for (int i = 0; i < replayedCharacters; ++i)
        m_undoingBackspaces.append(false);
    for (auto unseen = unseenByTheMonitor.crbegin(); unseen != unseenByTheMonitor.crend(); ++unseen)
        m_undoingBackspaces.append(*unseen);
    lock.unlock();
    for (auto replayed = retyped.crbegin(); replayed != retyped.crend(); ++replayed) {
        m_replayQueue.prepend(replayed->key);
        if (replayed->ownKey)
            ++m_replayQueueOwnKeys;
    }
    return (endsDeadKeys ? 1 : 0) + characters + replayedCharacters;
}

bool HeldKeyReplay::endDeadKeysInTheTarget(QMutexLocker<QMutex> &lock)
{
    KeySynthesizer *synthesizer = keySynthesizer();
    if (!synthesizer)
        return false;
    // The monitor leaves that space alone: it would end the word it keeps.
    ++m_deadKeyEndingSpaces;
    lock.unlock();
    const bool sent = synthesizer->pressKey(VirtualKey::space, 0);
    lock.relock();
    if (!sent)
        --m_deadKeyEndingSpaces;
    return sent;
}

bool HeldKeyReplay::aKeyReachedTheTarget(const std::function<bool(const KeyEvent &)> &matches)
{
    if (isHolding())
        catchUpWithTheTap();
    collectHeldKeys();
    QList<KeyEvent> held = m_heldKeys;
    QMutexLocker lock(&m_mutex);
    return std::any_of(m_seenWhileHolding.cbegin(), m_seenWhileHolding.cend(),
                       [&](const KeyEvent &key) { return matches(key) && !takeSamePress(held, key); });
}

bool HeldKeyReplay::aKeyThatMovesTheCaretReachedTheTarget()
{
    return aKeyReachedTheTarget([](const KeyEvent &key) { return key.isSpecialKey; });
}

void HeldKeyReplay::notePaste(int characters)
{
    KeySynthesizer *synthesizer = keySynthesizer();
    m_paste = std::pair<quint64, int>(synthesizer ? synthesizer->ownKeysSent() : 0, characters);
}

void HeldKeyReplay::undoKeysBeforeThePastedText(bool textCanBeTakenBack)
{
    if (!m_paste)
        return;
    // A terminal hands the pasted lines on as it reads them: a character
    // that landed between the look below and the text would stay ahead of
    // them. Characters are held from before that look until it has the text.
    if (!textCanBeTakenBack && !m_charactersHeldForThePaste) {
        if (KeySynthesizer *synthesizer = keySynthesizer())
            m_charactersHeldForThePaste = synthesizer->setHoldingCharacters(true);
    }
    // A key seen late that landed before the paste key sits ahead of the
    // text. Backspaces sent now reach it only in a target that goes on with
    // its keys while it waits for the text (GTK, terminals); one that waits
    // for the text first (Qt) would take them off the text's end. Such a key
    // goes out with the text once it is read, and the text goes again.
    const quint64 sentBeforeThePaste = m_paste->first;
    if (textCanBeTakenBack && aKeyReachedTheTarget([sentBeforeThePaste](const KeyEvent &key) {
            return !key.isSpecialKey && !key.characters.isEmpty() && key.ownKeysBefore <= sentBeforeThePaste;
        }))
        return;
    undoKeysThatReachedTheTarget();
}

int HeldKeyReplay::takeKeysAheadOfThePaste(bool textCanBeTakenBack)
{
    // Read: characters typed from now on land after its text.
    stopHoldingCharactersForThePaste();
    if (!m_paste || m_paste->first == 0)
        return 0;
    if (!textCanBeTakenBack) {
        m_paste.reset();
        return 0;
    }
    if (isHolding())
        catchUpWithTheTap();
    collectHeldKeys();
    QList<KeyEvent> held = m_heldKeys;
    int characters = 0;
    QMutexLocker lock(&m_mutex);
    // A Return, Tab or arrow among them: where it sits against the text
    // depends on the target, so no count from the end takes the right
    // characters. Every key stays where it landed, and none is typed again.
    if (lastLandedCaretKey(m_seenWhileHolding, held) >= 0) {
        for (auto it = m_seenWhileHolding.begin(); it != m_seenWhileHolding.end();)
            it = takeSamePress(held, *it) ? it + 1 : m_seenWhileHolding.erase(it);
        m_paste.reset();
        return 0;
    }
    // Keys typed after the paste key went out too: a target that reads the
    // paste while it goes on with the keys after it (GTK) puts those ahead of
    // the text, one that waits for the text first (Qt) behind it. Either way
    // they and the pasted text are what the field ends with.
    for (auto it = m_seenWhileHolding.begin(); it != m_seenWhileHolding.end();) {
        if (it->isSpecialKey || it->characters.isEmpty() || takeSamePress(held, *it)) {
            ++it;
            continue;
        }
        characters += Characters::count(it->characters);
        m_landedKeys.append(*it);
        it = m_seenWhileHolding.erase(it);
    }
    // Read and looked at: keys from now on follow its text.
    const int pasted = std::exchange(m_paste, std::nullopt)->second;
    if (characters == 0)
        return 0;
    // The monitor never saw these keys, nor the pasted text as keys.
    const int deleted = characters + pasted;
    for (int i = 0; i < deleted; ++i)
        m_undoingBackspaces.append(true);
    return deleted;
}

void HeldKeyReplay::stopHoldingCharactersForThePaste()
{
    if (!std::exchange(m_charactersHeldForThePaste, false))
        return;
    if (KeySynthesizer *synthesizer = keySynthesizer())
        synthesizer->setHoldingCharacters(false);
}

void HeldKeyReplay::undoKeysThatReachedTheTarget()
{
    KeySynthesizer *synthesizer = keySynthesizer();
    // Keys typed while the backspaces go out land before the press that
    // follows: look again until none came (a typist can't keep that up).
    for (int look = 0; look < kUndoLooks; ++look) {
        const int characters = takeKeysThatReachedTheTarget();
        if (characters == 0 || !synthesizer)
            return;
        synthesizer->pressKey(VirtualKey::deleteKey, 0, characters);
    }
}

void HeldKeyReplay::takeKeysToReplay()
{
    // Keys that landed since the last key went out come after it.
    undoKeysThatReachedTheTarget();
    if (handingOverToAnotherInsertion())
        return;
    collectHeldKeys();
    QMutexLocker lock(&m_mutex);
    // The insertion's own queued keys go first and never wait for the next
    // one. Those of an insertion that a replayed key started are that
    // insertion's: they follow its snippet, not the keys replayed now.
    if (!m_insertionStartedWhileReplaying) {
        for (const KeyEvent &key : std::as_const(m_missedEvents))
            m_replayQueue.insert(m_replayQueueOwnKeys++, key);
        m_missedEvents.clear();
    }
    takeMappedKeysymsFromTheTap(m_heldKeys, m_seenWhileHolding);
    // Held keys the monitor hasn't seen yet: it must leave them alone when it does.
    QList<KeyEvent> unseen = m_heldKeys;
    for (const KeyEvent &key : std::as_const(m_seenWhileHolding))
        takeSamePress(unseen, key);
    m_seenWhileHolding.clear();
    m_handledByTheMonitor.clear();
    m_replayedHeldKeys += unseen;
    if (m_replayedHeldKeys.size() > kReplayedKeysKept)
        m_replayedHeldKeys.remove(0, m_replayedHeldKeys.size() - kReplayedKeysKept);
    // Keys that landed in the target were typed before those the synthesizer kept.
    m_replayQueue += inTypedOrder(m_landedKeys, m_heldKeys);
    m_landedKeys.clear();
    m_heldKeys.clear();
}

bool HeldKeyReplay::aKeyThatStaysGoesNext() const
{
    return !m_replayQueue.isEmpty() && m_replayQueue.first().isSpecialKey;
}

void HeldKeyReplay::takeLateReadings()
{
    // A held key the synthesizer could read nothing of, not seen by the
    // monitor yet: its reading is on its way.
    const KeyEvent &next = m_replayQueue.first();
    bool unseen = false;
    {
        QMutexLocker lock(&m_mutex);
        unseen = std::any_of(m_replayedHeldKeys.cbegin(), m_replayedHeldKeys.cend(),
                             [&next](const KeyEvent &key) { return isSamePress(key, next); });
    }
    if (unseen && next.keysym == 0 && !next.isSpecialKey && next.characters.isEmpty())
        catchUpWithTheTap();
    QMutexLocker lock(&m_mutex);
    takeMappedKeysymsFromTheTap(m_replayQueue, std::exchange(m_mappedKeysSeenLate, {}));
}

void HeldKeyReplay::replayFirstQueuedKeys(KeySynthesizer &synthesizer)
{
    const bool ownKey = m_replayQueueOwnKeys > 0;
    if (!ownKey)
        takeLateReadings();
    const qsizetype count = keysGoingOutTogether(m_replayQueue, 0, ownKey);
    const QList<KeyEvent> keys = m_replayQueue.first(count);
    m_replayQueue.remove(0, count);
    m_replayQueueOwnKeys = std::max(0, m_replayQueueOwnKeys - 1);
    const quint64 sentBefore = synthesizer.ownKeysSent();
    if (!replayTogether(synthesizer, keys, ownKey)) {
        Log::warning("r3playX", QStringLiteral("A held-back key couldn't be replayed."));
        return;
    }
    if (synthesizer.ownKeysSent() == sentBefore)
        return;
    for (const KeyEvent &key : keys) {
        if (key.isSpecialKey) {
            // Gone for good: the keys replayed before it can't be taken back either.
            m_replayed.clear();
            m_caretKeyReplayedAfter = sentBefore;
        } else {
            m_replayed.append({key, sentBefore, ownKey});
        }
    }
}

void HeldKeyReplay::replayNextHeldKey()
{
    m_tapCaughtUp = true;
    KeySynthesizer *synthesizer = keySynthesizer();
    CharacterHold characters(synthesizer);
    if (aKeyThatStaysGoesNext())
        characters.start();
    takeKeysToReplay();
    // The look put such a key first (the insertion's own Return): one more look, with characters held.
    if (aKeyThatStaysGoesNext() && !characters.isHolding() && characters.start())
        takeKeysToReplay();
    if (!m_tapCaughtUp && !m_replayed.isEmpty()) {
        // The monitor may not have seen the key sent last, which can start
        // another insertion: the next key goes out only once it has.
        if (++m_replayCatchUpTries < kReplayCatchUpTries) {
            afterOwnKeysSeen([this] { replayNextHeldKey(); });
            return;
        }
        Log::warning("r3plWai", QStringLiteral("The replay goes on without the keyboard watcher."));
    }
    m_replayCatchUpTries = 0;
    if (anotherInsertionWaits() && m_replayQueueOwnKeys == 0) {
        // A replayed key completed an abbreviation: the rest follows that snippet.
        m_landedKeys = m_replayQueue + inTypedOrder(m_landedKeys, m_heldKeys);
        m_heldKeys.clear();
        m_replayQueue.clear();
        m_replayed.clear();
        m_replaying = false;
        m_insertionStartedWhileReplaying = false;
        return;
    }
    if (m_replayQueue.isEmpty() || !synthesizer) {
        characters.end();
        m_replayQueue.clear();
        endReplay();
        return;
    }
    replayFirstQueuedKeys(*synthesizer);
    // Gone out: characters typed from now on land after it. Those held meanwhile are typed in their turn.
    characters.end();
    if (m_replayQueue.isEmpty())
        takeKeysToReplay();
    // An insertion that the key sent last started holds the user's keys from
    // its trigger on: the replay leaves them held for it.
    if (m_replayQueue.isEmpty() && !anotherInsertionWaits()) {
        endReplay();
        return;
    }
    // The monitor sees each key before the next goes out: one may start the next insertion.
    afterOwnKeysSeen([this] { replayNextHeldKey(); });
}

bool HeldKeyReplay::anotherInsertionWaits() const
{
    return (m_insertionWaiting && m_insertionWaiting()) || m_insertionStartedWhileReplaying;
}

bool HeldKeyReplay::handingOverToAnotherInsertion() const
{
    return m_replaying && anotherInsertionWaits();
}

void HeldKeyReplay::endReplay()
{
    m_replayed.clear();
    m_caretKeyReplayedAfter.reset();
    m_replaying = false;
    {
        QMutexLocker lock(&m_mutex);
        m_holding = false;
    }
    KeySynthesizer *synthesizer = keySynthesizer();
    if (!synthesizer)
        return;
    synthesizer->setHoldingUserKeys(false);
    // Keys caught while the hold was lifted.
    takeKeysToReplay();
    const QList<KeyEvent> late = std::exchange(m_replayQueue, {});
    const int ownKeys = std::exchange(m_replayQueueOwnKeys, 0);
    for (qsizetype first = 0; first < late.size();) {
        const qsizetype count = keysGoingOutTogether(late, first, first < ownKeys);
        replayTogether(*synthesizer, late.mid(first, count), first < ownKeys);
        first += count;
    }
}

void HeldKeyReplay::afterOwnKeysSeen(std::function<void()> next)
{
    // The next step starts by catching up with the tap (`takeKeysToReplay`):
    // the monitor has seen the key sent now before the step goes on.
    QMetaObject::invokeMethod(this, std::move(next), Qt::QueuedConnection);
}
