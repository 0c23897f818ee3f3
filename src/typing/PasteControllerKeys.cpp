// The insertion engine's synthesized key presses: deletions, the paste and
// copy keys, the Left Arrow of the cursor move, the action step of key-press
// and content macros, and text corrections.
#include "platform/Characters.h"
#include "platform/Log.h"
#include "platform/VirtualKeyCodes.h"
#include "store/SettingsController.h"
#include "typing/PasteController.h"
#include "typing/PasteControllerState.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <limits>

namespace {

// The named keys of key-press macros.
std::optional<quint16> namedKeyCode(const QString &action)
{
    static const QHash<QString, quint16> codes{
        {QStringLiteral("return"), VirtualKey::returnKey},    {QStringLiteral("tab"), VirtualKey::tab},
        {QStringLiteral("space"), VirtualKey::space},         {QStringLiteral("backspace"), VirtualKey::deleteKey},
        {QStringLiteral("escape"), VirtualKey::escape},       {QStringLiteral("delete"), VirtualKey::forwardDelete},
        {QStringLiteral("leftArrow"), VirtualKey::leftArrow}, {QStringLiteral("rightArrow"), VirtualKey::rightArrow},
        {QStringLiteral("downArrow"), VirtualKey::downArrow}, {QStringLiteral("upArrow"), VirtualKey::upArrow},
    };
    const auto found = codes.constFind(action);
    if (found == codes.constEnd())
        return std::nullopt;
    return *found;
}

constexpr double kCorrectionDelay = 0.02;

QString describe(const TextRange &range)
{
    return QStringLiteral("{%1, %2}").arg(range.location).arg(range.length);
}

} // namespace

// Every synthesized key goes through here. Before sending, keys held during the insertion that
// reached the target are undone first. A missing synthesizer counts as a failed press, the same as
// a press the synthesizer refuses.
bool PasteController::pressKey(quint16 keyCode, quint64 modifierFlags, int count, KeySynthesizer::Tap tap)
{
    m_heldKeyReplay.undoKeysThatReachedTheTarget();
    // std::exchange reads and clears the flag that pressPasteKey set. Each paste is therefore
    // reported to the held-key replay once, with its character count, at the first key press after
    // it.
    if (std::exchange(m_pressingPasteKey, false))
        m_heldKeyReplay.notePaste(m_pastedCharacters);
    KeySynthesizer *synthesizer = keySynthesizer();
    if (synthesizer && synthesizer->pressKey(keyCode, modifierFlags, count, tap))
        return true;
    // Whatever follows would land in the wrong place: stop, and give the clipboard back.
    stopInsertion(
        "kEyS0n0",
        QStringLiteral("A key press (%1, %2) couldn't be sent; the insertion stopped.").arg(keyCode).arg(modifierFlags),
        QCoreApplication::translate("PasteController",
                                    "A key press couldn't be sent to the window, so the snippet was not "
                                    "typed completely."));
    // By this point stopInsertion has already run. Callers map false to a failed step.
    return false;
}

bool PasteController::pressDelete(int count)
{
    // A zero or negative count sends nothing and counts as success, so computed counts need no
    // check. For example, count 3 sends three Backspace taps in one call.
    return count <= 0 || pressKey(VirtualKey::deleteKey, 0, count);
}

bool PasteController::pressPasteKey()
{
    // The step runner records the paste before the key goes out, so a later confirmPasteRead can
    // tell whether the target read it. The flag makes the next pressKey report m_pastedCharacters.
    m_steps.pasteSent();
    m_pressingPasteKey = true;
    // With no current request or no target, neither special case applies and the plain command+V
    // chord is sent.
    if (m_current && m_current->target && m_current->target->pastesPrimarySelection)
        return pressKey(VirtualKey::help, ModifierFlag::shift); // Shift+Insert
    // Terminal emulators paste with Ctrl+Shift+V.
    const bool terminal = m_current && m_current->target && m_current->target->isTerminal;
    return pressKey(VirtualKey::ansiV, ModifierFlag::commandWithLeftDevice | (terminal ? ModifierFlag::shift : 0));
}

bool PasteController::pressCopyKey()
{
    const bool terminal = m_current && m_current->target && m_current->target->isTerminal;
    // The chord is chosen as for the paste key, but with C. Unlike pressPasteKey, nothing is
    // recorded for the read wait and no flag is set.
    return pressKey(VirtualKey::ansiC, ModifierFlag::commandWithLeftDevice | (terminal ? ModifierFlag::shift : 0));
}

bool PasteController::pressLeftArrow(int count)
{
    // Only these arrow taps use the annotated-session tap; other keys use pressKey's default. A
    // count of zero or less is a successful no-op.
    return count <= 0 || pressKey(VirtualKey::leftArrow, 0, count, KeySynthesizer::Tap::annotatedSession);
}

StepResult PasteController::performAction(const InsertionAction &action, qsizetype actionsLeft)
{
    // This is checked before every action. If keys no longer reach the target, the step fails
    // without pressing anything.
    if (!keysStillGoToTheTarget())
        return StepResult::failed;
    if (action.type == QLatin1String("combi")) {
        // A combi action without a combination is logged and treated as done, so the insertion
        // carries on.
        if (!action.combination) {
            Log::line(
                QStringLiteral("ERROR: #rKUFjgdd - %1 - [] - %2").arg(describe(action.partRange)).arg(actionsLeft));
            return StepResult::done;
        }
        const auto [code, flags] = *action.combination;
        // A code outside 0..65535 or negative flags would change meaning in the casts below; for
        // example, code 70000 would wrap to another key. Such a combination is skipped with a
        // warning instead.
        if (code < 0 || code > std::numeric_limits<quint16>::max() || flags < 0) {
            Log::warning("c0mb1Bd",
                         QStringLiteral("A key combination (%1, %2) can't be pressed; skipped.").arg(code).arg(flags));
            return StepResult::done;
        }
        return pressKey(static_cast<quint16>(code), static_cast<quint64>(flags)) ? StepResult::done
                                                                                 : StepResult::failed;
    }
    // Named keys are pressed without modifiers.
    if (const std::optional<quint16> keyCode = namedKeyCode(action.type))
        return pressKey(*keyCode, 0) ? StepResult::done : StepResult::failed;
    if (action.pastesContent())
        return pasteClipboardContent(action.type) ? StepResult::done : StepResult::failed;
    // An action type that is neither a named key nor a content paste is logged and treated as done
    // rather than stopping the insertion.
    Log::warning("uz84KKlK", action.type);
    return StepResult::done;
}

void PasteController::replaceTypedText(const QString &oldText, const QString &newText)
{
    // If either string is empty, there is nothing to replace or nothing to replace it with, and
    // the request is dropped without a log.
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
    // The correction travels through the clipboard, so the user's clipboard is saved first. The
    // steps start only in the callback, once the save has finished.
    saveUserClipboard();
    m_typingStarted = true;
    setPerformingAPaste(true);
    // Keys typed after the corrected one that reached the target before the
    // hold began are seen by the monitor a moment later.
    Steps steps{{"delete the typed word and paste its correction", [] { return kCorrectionDelay; }, false,
                 [this] { return typeCorrection(); }},
                {"wait until the target has read it", [] { return 0.0; }, true, [this] { return confirmPasteRead(); }}};
    // A correction ends the same way as a snippet insertion: it finishes, then gives the clipboard
    // back or keeps the correction on it, depending on the settings.
    for (InsertionStep &step : endingSteps())
        steps.push_back(std::move(step));
    afterUserClipboardSaved([this, steps = std::move(steps)]() mutable { m_steps.run(std::move(steps)); });
}

StepResult PasteController::typeCorrection()
{
    // This is counted before the paste so that the next pressKey can tell the held-key replay how
    // many characters the paste inserted.
    m_pastedCharacters = Characters::count(m_current->correctionNew);
    // The correction goes on the clipboard as UTF-8 under both plain-text types, alongside an
    // empty transient entry and a password-manager hint entry.
    ClipboardContent content{{QString::fromLatin1(ClipboardType::plainTextUtf8), m_current->correctionNew.toUtf8()},
                              {QString::fromLatin1(ClipboardType::plainText), m_current->correctionNew.toUtf8()},
                              {QString::fromLatin1(ClipboardType::transient), QByteArray()},
                              {QString::fromLatin1(ClipboardType::passwordManagerHint), QByteArrayLiteral("secret")}};
    writeToClipboard(content);
    // The typed word and the key that ended it.
    const bool typed = keysStillGoToTheTarget()
        && pressDelete(Characters::count(m_current->correctionOld) + 1 + queueKeysThatReachedTheTarget())
        && pressPasteKey();
    return typed ? StepResult::done : StepResult::failed;
}
