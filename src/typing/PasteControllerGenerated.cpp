// Smart and script snippets in the insertion: clipboard and selection text
// take the place of their macros, and the text is handed to the generator (a
// language model or the script runner); what comes back replaces the typed
// abbreviation as one plain part. Until then the abbreviation stays as typed,
// so that a failure leaves the user's text as it was.

#include "platform/FrontmostApplication.h"
#include "platform/Log.h"
#include "platform/ServiceRegistry.h"
#include "platform/VirtualKeyCodes.h"
#include "typing/PasteController.h"
#include "typing/PasteControllerState.h"
#include "typing/SnippetTextGenerator.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTextCursor>

#include <algorithm>

namespace {

// A script's value this soon after the trigger comes within the time a plain
// snippet takes: characters typed on meanwhile follow it, as they follow a
// plain snippet. A language model's answer, or a later value, would be typed
// where the user has long moved on.
constexpr qint64 kTypedOnScriptValueWithinMs = 1000;

bool isPlainCharacter(const KeyEvent &key)
{
    return !key.isSpecialKey && !key.characters.isEmpty() && key.keyCode != VirtualKey::deleteKey
        && !(key.modifierFlags & (ModifierFlag::command | ModifierFlag::control));
}

} // namespace

bool PasteController::generatesItsText(const InsertedSnippet &snippet)
{
    return snippet.type == SnippetType::smart || (snippet.type == SnippetType::code && snippet.executesAsJavaScript);
}

StepResult PasteController::generatePart(const QList<InsertionAction> &actions)
{
    // Last action first, so every recorded position still holds.
    QTextCursor cursor(m_snippetText.get());
    for (auto action = actions.crbegin(); action != actions.crend(); ++action) {
        if (action->pastesContent()) {
            const ClipboardContent &source = action->type == QLatin1String("selectionText")
                ? m_selectionItems
                : m_clipboardItems;
            cursor.setPosition(action->partRange.location);
            cursor.insertText(firstPlainText(source).value_or(QString()));
        } else {
            Log::warning("uz84KKlK", action->type);
        }
    }

    SnippetTextGenerator *generator = ServiceRegistry::get<SnippetTextGenerator>();
    if (!generator) {
        Log::warning("g3nN0ne", QStringLiteral("Nothing generates smart or script snippets; the insertion ends."));
        tellThatTheSnippetWasNotInserted(QCoreApplication::translate(
            "PasteController", "Nothing here can make the text of smart and script snippets."));
        endInsertion(true);
        return StepResult::failed;
    }
    const SnippetTextGenerator::Kind kind = m_current->snippet.type == SnippetType::smart
        ? SnippetTextGenerator::Kind::prompt
        : SnippetTextGenerator::Kind::script;
    const quint64 generation = m_generation;
    QPointer<PasteController> self(this);
    awaitTheAnswer();
    generator->generate(kind, m_snippetText->toPlainText(),
                        [self, generation](const SnippetTextGenerator::Generated &generated) {
                            PasteController *engine = self.data();
                            if (!engine || generation != engine->m_generation)
                                return;
                            if (!generated.text) {
                                // Nothing to type, and the abbreviation is still there: no
                                // completion, but the clipboard is the user's again.
                                if (!generated.failureToTell.isEmpty())
                                    engine->tellThatTheSnippetWasNotInserted(generated.failureToTell);
                                engine->m_heldKeyReplay.leaveKeysWhereTheyLanded();
                                engine->endInsertion(true);
                                return;
                            }
                            engine->appendGeneratedPart(*generated.text);
                        });
    // The steps go on with the answer (appendGeneratedPart).
    return StepResult::done;
}

void PasteController::awaitTheAnswer()
{
    m_awaitingAnswer = true;
    // It was typed after the abbreviation, and follows the answer; without one it stays where it is.
    m_keysAfterTheAnswer = m_heldKeyReplay.takeInsertionKeys();
    // An answer may take its time: the user's keys are not held meanwhile,
    // but watched, so that those typed on can follow a script's value.
    m_heldKeyReplay.pauseWhileWaiting();
}

bool PasteController::userMovedOnSinceTheTrigger()
{
    // Our own window (the progress window) gives the focus back; another application's keeps it.
    FrontmostApplication *frontmost = ServiceRegistry::get<FrontmostApplication>();
    const std::optional<RunningApplication> active = frontmost ? frontmost->activeApplication() : std::nullopt;
    if (active && m_current->target && !active->isOwnApplication && active->windowId != m_current->target->windowId)
        return true;
    // A snippet picked in a menu goes where the cursor is.
    if (!m_current->abbreviation || m_current->abbreviation->isEmpty())
        return false;
    // Keys and clicks still on their way through the tap count too.
    m_heldKeyReplay.catchUpWithTheTap();
    if (m_userInputsSeen == m_current->userInputsBefore)
        return false;
    const bool soonEnough = m_current->snippet.type == SnippetType::code
        && m_current->sinceStart.elapsed() <= kTypedOnScriptValueWithinMs;
    return !soonEnough || !userOnlyTypedCharactersOn();
}

bool PasteController::userOnlyTypedCharactersOn()
{
    if (m_userClicksSeen != m_current->userClicksBefore)
        return false;
    // Every key seen since the trigger must be one that reached the target,
    // to be deleted with the abbreviation and typed again after the value.
    const QList<KeyEvent> typedOn = m_heldKeyReplay.keysThatReachedTheTarget();
    return static_cast<quint64>(typedOn.size()) == m_userInputsSeen - m_current->userInputsBefore
        && std::all_of(typedOn.cbegin(), typedOn.cend(), isPlainCharacter);
}

void PasteController::appendGeneratedPart(const QString &text)
{
    m_awaitingAnswer = false;
    // Before the user's keys are held again: a key on its way lands where it was typed.
    if (userMovedOnSinceTheTrigger()) {
        // Deleting from the cursor would take the user's words, and the answer
        // would land where the cursor is now.
        Log::warning("typ3dOn", QStringLiteral("The user typed, clicked or went to another window after the "
                                               "abbreviation while its answer was on its way; the answer was not "
                                               "typed and the text stays as typed."));
        tellThatTheSnippetWasNotInserted(QCoreApplication::translate(
            "PasteController",
            "You typed, clicked or went to another window while the snippet's text was on its way, so it was "
            "not inserted. Your text is as you left it."));
        m_heldKeyReplay.leaveKeysWhereTheyLanded();
        endInsertion(true);
        return;
    }
    // The user's keys wait again while the answer is typed.
    setPerformingAPaste(true);
    m_heldKeyReplay.giveBackInsertionKeys(std::exchange(m_keysAfterTheAnswer, {}));
    auto part = std::make_shared<QTextDocument>();
    part->setPlainText(text);
    if (Clipboard *board = clipboard())
        board->clear();
    hideApp();
    withTargetFocused([this, parts = QList<Part>{Part{part}}] { m_steps.run(typingSteps(parts, {})); });
}

void PasteController::giveUpTheAwaitedAnswer()
{
    Log::warning("ansGvUp",
                 QStringLiteral("Another snippet was asked for while an answer was on its way; the "
                                "abbreviation waiting for it stays as typed."));
    tellThatTheSnippetWasNotInserted(
        QCoreApplication::translate("PasteController",
                                    "Another abbreviation was typed while the snippet's text was "
                                    "on its way, so its abbreviation stays as you typed it."));
    // The waiting request starts once this has ended, with the user's keys held for it.
    m_heldKeyReplay.leaveKeysWhereTheyLanded();
    endInsertion(true);
    if (SnippetTextGenerator *generator = ServiceRegistry::get<SnippetTextGenerator>())
        generator->cancel();
}
