// The insertion engine's synthesized key presses: deleting the abbreviation,
// the paste and copy keys, key-press macros, the cursor move, the selection
// capture and text corrections.
#include "typing/PasteController.h"

#include "platform/Characters.h"
#include "platform/Log.h"
#include "platform/VirtualKeyCodes.h"
#include "store/SettingsController.h"
#include "typing/PasteControllerState.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace {

// The named keys of key-press macros.
std::optional<quint16> namedKeyCode(const QString &action)
{
    static const QHash<QString, quint16> codes{
        {QStringLiteral("return"), VirtualKey::returnKey},   {QStringLiteral("tab"), VirtualKey::tab},
        {QStringLiteral("space"), VirtualKey::space},        {QStringLiteral("backspace"), VirtualKey::deleteKey},
        {QStringLiteral("escape"), VirtualKey::escape},      {QStringLiteral("delete"), VirtualKey::forwardDelete},
        {QStringLiteral("leftArrow"), VirtualKey::leftArrow}, {QStringLiteral("rightArrow"), VirtualKey::rightArrow},
        {QStringLiteral("downArrow"), VirtualKey::downArrow}, {QStringLiteral("upArrow"), VirtualKey::upArrow},
    };
    const auto found = codes.constFind(action);
    if (found == codes.constEnd())
        return std::nullopt;
    return *found;
}

constexpr double kCorrectionDelay = 0.02;

bool isContentAction(const QString &action)
{
    return action == QLatin1String("clipboard") || action == QLatin1String("clipboardText")
           || action == QLatin1String("selectionText");
}

QString describe(const TextRange &range)
{
    return QStringLiteral("{%1, %2}").arg(range.location).arg(range.length);
}

} // namespace

bool PasteController::pressKey(quint16 keyCode, quint64 modifierFlags, int count, KeySynthesizer::Tap tap)
{
    m_heldKeyReplay.undoKeysThatReachedTheTarget();
    if (std::exchange(m_pressingPasteKey, false))
        m_heldKeyReplay.notePaste(m_pastedCharacters);
    KeySynthesizer *synthesizer = keySynthesizer();
    if (synthesizer && synthesizer->pressKey(keyCode, modifierFlags, count, tap))
        return true;
    // Whatever follows would land in the wrong place: stop, and give the clipboard back.
    stopInsertion("kEyS0n0", QStringLiteral("A key press (%1, %2) couldn't be sent; the insertion stopped.")
                                 .arg(keyCode)
                                 .arg(modifierFlags));
    return false;
}

bool PasteController::pressDelete(int count)
{
    return count <= 0 || pressKey(VirtualKey::deleteKey, 0, count);
}

bool PasteController::pressPasteKey()
{
    m_awaitingFetch = true;
    m_fetched = false;
    m_pressingPasteKey = true;
    if (m_current && m_current->target && m_current->target->pastesPrimarySelection)
        return pressKey(VirtualKey::help, ModifierFlag::shift); // Shift+Insert
    // Terminal emulators paste with Ctrl+Shift+V.
    const bool terminal = m_current && m_current->target && m_current->target->isTerminal;
    return pressKey(VirtualKey::ansiV, ModifierFlag::commandWithLeftDevice | (terminal ? ModifierFlag::shift : 0));
}

bool PasteController::pressCopyKey()
{
    const bool terminal = m_current && m_current->target && m_current->target->isTerminal;
    return pressKey(VirtualKey::ansiC, ModifierFlag::commandWithLeftDevice | (terminal ? ModifierFlag::shift : 0));
}

bool PasteController::pressLeftArrow(int count)
{
    return count <= 0 || pressKey(VirtualKey::leftArrow, 0, count, KeySynthesizer::Tap::annotatedSession);
}

void PasteController::performSpecialKey()
{
    if (m_pendingActions.isEmpty()) {
        nextStep();
        return;
    }
    if (!keysStillGoToTheTarget())
        return;
    const InsertionAction action = m_pendingActions.takeFirst();
    if (action.type == QLatin1String("combi")) {
        if (!action.combination) {
            Log::line(QStringLiteral("ERROR: #rKUFjgdd - %1 - [] - %2").arg(describe(action.partRange)).arg(m_pendingActions.size()));
        } else {
            const auto [code, flags] = *action.combination;
            if (code < 0 || code > std::numeric_limits<quint16>::max() || flags < 0)
                Log::warning("c0mb1Bd", QStringLiteral("A key combination (%1, %2) can't be pressed; skipped.").arg(code).arg(flags));
            else if (!pressKey(static_cast<quint16>(code), static_cast<quint64>(flags)))
                return;
        }
    } else if (const std::optional<quint16> keyCode = namedKeyCode(action.type)) {
        if (!pressKey(*keyCode, 0))
            return;
    } else if (isContentAction(action.type)) {
        if (!pasteClipboardContent(action.type))
            return;
        // The next part may go on the clipboard only once the target has read this one.
        afterPasteFetched(0, &PasteController::nextStep);
        return;
    } else {
        Log::warning("uz84KKlK", action.type);
    }
    nextStep();
}

void PasteController::copySelection()
{
    if (!pressCopyKey())
        return;
    after(std::max(delayBetweenParts(), 0.05), &PasteController::selectionCaptured);
}

void PasteController::selectionCaptured()
{
    // Typing emptied the clipboard: what is there now, the target copied.
    m_selectionPasteboardItems = snapshotPasteboardItems();
    pasteNextPart();
}

void PasteController::replaceTypedText(const QString &oldText, const QString &newText)
{
    if (oldText.isEmpty() || newText.isEmpty())
        return;
    Request request;
    request.kind = Request::Kind::correction;
    request.correctionOld = oldText;
    request.correctionNew = newText;
    enqueue(std::move(request));
}

void PasteController::runCorrection()
{
    saveUserClipboard();
    m_typingStarted = true;
    setPerformingAPaste(true);
    // Keys typed after the corrected one that reached the target before the
    // hold began are seen by the monitor a moment later.
    after(kCorrectionDelay, &PasteController::typeCorrection);
}

void PasteController::typeCorrection()
{
    m_pastedCharacters = Characters::count(m_current->correctionNew);
    PasteboardContent content{{QString::fromLatin1(PasteboardType::plainTextUtf8), m_current->correctionNew.toUtf8()},
                              {QString::fromLatin1(PasteboardType::plainText), m_current->correctionNew.toUtf8()},
                              {QString::fromLatin1(PasteboardType::transient), QByteArray()},
                              {QString::fromLatin1(PasteboardType::passwordManagerHint), QByteArrayLiteral("secret")}};
    writeToPasteboard(content);
    // The typed word and the key that ended it.
    if (!keysStillGoToTheTarget()
        || !pressDelete(Characters::count(m_current->correctionOld) + 1 + queueKeysThatReachedTheTarget())
        || !pressPasteKey())
        return;
    afterPasteFetched(0, &PasteController::finishCorrection);
}

void PasteController::finishCorrection()
{
    finishPaste();
    if (SettingsController::shared().restorePasteboardItems())
        scheduleClipboardRestore();
    else
        endInsertion(false);
}
