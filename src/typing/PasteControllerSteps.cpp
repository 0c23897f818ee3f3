// The insertion as a list of steps: which steps an insertion runs, in what
// order and after which waits, and what each step does. The runner
// (InsertionStepRunner) goes from one to the next; a step that fails has
// stopped the insertion with the user's clipboard back.
#include "platform/Characters.h"
#include "platform/Log.h"
#include "store/SettingsController.h"
#include "typing/PasteController.h"
#include "typing/PasteControllerState.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The selection is read from the clipboard at least this long after the copy key.
constexpr double kMinimumCopyWait = 0.05;

StepResult doneIf(bool succeeded)
{
    return succeeded ? StepResult::done : StepResult::failed;
}

} // namespace

// ---- The lists ----

PasteController::Steps PasteController::typingSteps(const QList<Part> &parts, const QList<InsertionAction> &actions)
{
    const auto betweenParts = [this] { return delayBetweenParts(); };
    const auto confirmRead = [this] { return confirmPasteRead(); };
    const auto putOnClipboard = [this](const Part &part) {
        return [this, part] { return keysStillGoToTheTarget() ? putPartOnClipboard(part) : StepResult::failed; };
    };
    Steps steps;
    if (!SettingsController::shared().autoPasteEnabled()) {
        // The snippet stays on the clipboard for the user to paste.
        steps.push_back({"put the part on the clipboard", {}, false, putOnClipboard(parts.first())});
        steps.push_back({"end with the snippet on the clipboard", {}, false, [this] {
                             finishCopyOnlyInsertion();
                             return StepResult::done;
                         }});
        return steps;
    }
    for (qsizetype index = 0; index < parts.size(); ++index) {
        const Part part = parts.at(index);
        if (index == 0) {
            // The deletion goes out before the clipboard changes hands (a
            // round trip to the display server), which the wait before the
            // paste covers.
            steps.push_back({"delete the abbreviation", {}, false, [this] {
                                 return keysStillGoToTheTarget() ? deleteAbbreviation() : StepResult::failed;
                             }});
            steps.push_back(
                {"put the part on the clipboard", {}, false, [this, part] { return putPartOnClipboard(part); }});
        } else {
            steps.push_back({"put the part on the clipboard", betweenParts, false, putOnClipboard(part)});
        }
        steps.push_back({"paste the part", betweenParts, false, [this] { return pastePart(); }});
        // The delay separates the paste from what follows it; after the last
        // paste nothing does: the insertion ends once the target has read it
        // (which it is given as long as ever).
        const bool followed = index + 1 < parts.size() || index < actions.size();
        steps.push_back({"wait until the target has read it", betweenParts, true, confirmRead, !followed});
        if (index < actions.size()) {
            const InsertionAction action = actions.at(index);
            const qsizetype actionsLeft = actions.size() - index - 1;
            steps.push_back({"perform the action", {}, false, [this, action, actionsLeft] {
                                 return performAction(action, actionsLeft);
                             }});
            // Clipboard and selection content is pasted: the next part may go
            // on the clipboard only once the target has read this one.
            if (action.pastesContent())
                steps.push_back({"wait until the target has read it", [] { return 0.0; }, true, confirmRead});
        }
    }
    steps.push_back({"move the cursor to its macro", {}, false, [this] { return moveCursorToItsMacro(); }});
    for (InsertionStep &step : endingSteps())
        steps.push_back(std::move(step));
    return steps;
}

PasteController::Steps PasteController::selectionCaptureSteps(bool emptyClipboardFirst)
{
    return {
        {"copy the selection", {}, false, [this, emptyClipboardFirst] { return copySelection(emptyClipboardFirst); }},
        {"take the selection from the clipboard", [this] { return std::max(delayBetweenParts(), kMinimumCopyWait); },
         false, [this] { return takeSelection(); }}};
}

PasteController::Steps PasteController::endingSteps()
{
    Steps steps{{"finish: the completion, the application shown again", {}, false, [this] {
                     finishPaste();
                     return StepResult::done;
                 }}};
    if (!SettingsController::shared().restoreClipboardItems()) {
        steps.push_back({"end with the snippet on the clipboard", {}, false, [this] {
                             endInsertion(false);
                             return StepResult::done;
                         }});
        return steps;
    }
    // Never before the target has read the last paste (at most the grace time
    // past the delay). An insertion that waits takes the clipboard over then;
    // else it is given back after the rest of the restore delay.
    steps.push_back({"wait until the target has read the last paste", [this] { return delayBeforeTheNextSnippet(); },
                     true, [this] { return confirmPasteRead(); }});
    steps.push_back(
        {"give the clipboard back or hand it on", {}, false, [this] { return giveClipboardBackOrHandItOn(); }});
    return steps;
}

// ---- The steps ----

StepResult PasteController::putPartOnClipboard(const Part &part)
{
    if (!m_cursorRange) {
        InsertionMacroResult result;
        if (m_macroEngine)
            result = m_macroEngine->removeCursor(*part.text);
        if (result.cursorRange) {
            m_cursorRange = result.cursorRange;
            m_numberOfKeyTypesToGetToCursorPosition
                = Characters::count(part.text->toRawText().mid(result.cursorRange->location));
        }
    } else {
        m_numberOfKeyTypesToGetToCursorPosition += Characters::count(part.text->toRawText());
    }
    return writePart(part);
}

StepResult PasteController::deleteAbbreviation()
{
    return doneIf(removeTypedAbbreviation());
}

bool PasteController::removeTypedAbbreviation()
{
    const std::optional<QString> &abbreviation = m_current->abbreviation;
    if (!abbreviation || abbreviation->isEmpty() || m_abbreviationHasBeenRemoved)
        return true;
    if (!abbreviationStillWhereTyped())
        return false;
    m_abbreviationHasBeenRemoved = true;
    int count = Characters::count(*abbreviation);
    if (SettingsController::shared().abbreviationsTriggerType() == AbbreviationTriggerType::lastSymbol)
        --count;
    count += m_current->swallowedCharactersInTarget + queueKeysThatReachedTheTarget();
    if (!pressDelete(count))
        return false;
    m_deletedAwaitingPaste = true;
    Q_EMIT stepDone(Step::abbreviationDeleted);
    return true;
}

bool PasteController::abbreviationStillWhereTyped()
{
    if (m_abbreviationHasBeenRemoved || !m_heldKeyReplay.aKeyThatMovesTheCaretReachedTheTarget())
        return true;
    // Backspaces counted from the abbreviation's end would miss it and take
    // what the user typed before it. It stays as typed, and the keys after it
    // stay where they landed or follow in their order.
    stopInsertion("c4retMv",
                  QStringLiteral("A key that moves the cursor reached the window before the abbreviation was "
                                 "deleted; the insertion stopped."),
                  QCoreApplication::translate("PasteController",
                                              "A Return, Tab or arrow key reached the window before the abbreviation "
                                              "could be replaced, so it stays as you typed it."));
    return false;
}

StepResult PasteController::pastePart()
{
    if (m_ignorePaste)
        return StepResult::done; // an empty part: nothing to paste
    if (!pressPasteKey())
        return StepResult::failed;
    Q_EMIT stepDone(Step::pasteSent);
    return StepResult::done;
}

StepResult PasteController::confirmPasteRead()
{
    if (std::exchange(m_ignorePaste, false))
        return StepResult::done; // the part was empty: no paste to wait for
    if (m_steps.readTimedOut()) {
        if (m_deletedAwaitingPaste) {
            putBackDeletedText();
            return StepResult::failed;
        }
        Log::warning("fEtch1s", QStringLiteral("The target window didn't read the pasted text within 1 s; going on."));
        return StepResult::done;
    }
    if (!m_steps.lastPasteWasRead())
        return StepResult::done;
    const int deleted = std::exchange(m_keysAroundThePaste, 0);
    if (deleted == 0)
        return StepResult::done;
    // The clipboard still holds the paste: take it out with the keys ahead
    // of it, and paste it again; the keys follow the snippet.
    return pressDelete(deleted) && pressPasteKey() ? StepResult::retry : StepResult::failed;
}

StepResult PasteController::moveCursorToItsMacro()
{
    if (!m_cursorRange || m_numberOfKeyTypesToGetToCursorPosition <= 0)
        return StepResult::done;
    if (!keysStillGoToTheTarget() || !pressLeftArrow(m_numberOfKeyTypesToGetToCursorPosition))
        return StepResult::failed;
    m_cursorRange.reset();
    return StepResult::done;
}

StepResult PasteController::copySelection(bool emptyClipboardFirst)
{
    // Emptied, so that what is there after the copy key is the selection.
    if (emptyClipboardFirst) {
        if (Clipboard *board = clipboard())
            board->clear();
    }
    return doneIf(pressCopyKey());
}

StepResult PasteController::takeSelection()
{
    // Typing emptied the clipboard: what is there now, the target copied.
    m_selectionItems = snapshotClipboardItems();
    return StepResult::done;
}
