// Smart and script snippets in the insertion: the typed abbreviation goes
// first, clipboard and selection text take the place of their macros, and the
// text is handed to the generator (a language model or the script runner);
// what comes back is typed as one plain part.

#include "platform/Log.h"
#include "platform/ServiceRegistry.h"
#include "typing/PasteController.h"
#include "typing/PasteControllerState.h"
#include "typing/SnippetTextGenerator.h"

#include <QPointer>
#include <QTextCursor>

bool PasteController::generatesItsText(const InsertedSnippet &snippet)
{
    return snippet.type == SnippetType::smart || (snippet.type == SnippetType::code && snippet.executesAsJavaScript);
}

StepResult PasteController::generatePart(const QList<InsertionAction> &actions)
{
    if (!removeTypedAbbreviation())
        return StepResult::failed;

    // Last action first, so every recorded position still holds.
    QTextCursor cursor(m_snippetText.get());
    for (auto action = actions.crbegin(); action != actions.crend(); ++action) {
        if (action->pastesContent()) {
            const PasteboardContent &source = action->type == QLatin1String("selectionText")
                ? m_selectionPasteboardItems
                : m_clipboardPasteboardItems;
            cursor.setPosition(action->partRange.location);
            cursor.insertText(firstPlainText(source).value_or(QString()));
        } else {
            Log::warning("uz84KKlK", action->type);
        }
    }

    SnippetTextGenerator *generator = ServiceRegistry::get<SnippetTextGenerator>();
    if (!generator) {
        Log::warning("g3nN0ne", QStringLiteral("Nothing generates smart or script snippets; the insertion ends."));
        endInsertion(true);
        return StepResult::failed;
    }
    const SnippetTextGenerator::Kind kind = m_current->snippet.type == SnippetType::smart
        ? SnippetTextGenerator::Kind::prompt
        : SnippetTextGenerator::Kind::script;
    const quint64 generation = m_generation;
    QPointer<PasteController> self(this);
    generator->generate(kind, m_snippetText->toPlainText(), [self, generation](std::optional<QString> text) {
        PasteController *engine = self.data();
        if (!engine || generation != engine->m_generation)
            return;
        if (!text) {
            // Nothing to type: no completion, but the clipboard is the user's again.
            engine->endInsertion(true);
            return;
        }
        engine->appendGeneratedPart(*text);
    });
    // The steps go on with the answer (appendGeneratedPart).
    return StepResult::done;
}

void PasteController::appendGeneratedPart(const QString &text)
{
    auto part = std::make_shared<QTextDocument>();
    part->setPlainText(text);
    if (Pasteboard *board = pasteboard())
        board->clear();
    // The user's keys wait again while the answer is typed.
    setPerformingAPaste(true);
    hideApp();
    withTargetFocused([this, parts = QList<Part>{Part{part}}] { m_steps.run(typingSteps(parts, {})); });
}
