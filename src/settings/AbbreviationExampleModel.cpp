/*
 * Runs the abbreviation typing demonstration as a small state machine driven by three single-shot
 * timers. Each tick of the step timer calls showNextExampleOutput, which appends one character of
 * the displayed abbreviation. It then either replaces the line with the snippet at once
 * (last-symbol trigger) or first types a random delimiter glyph and replaces the line on the next
 * tick. scheduleRestart then arms the restart and highlight timers together, and every change to a
 * shown value emits changed. stopExampleDemo halts typing and restart but lets a running highlight
 * finish.
 */
#include "settings/AbbreviationExampleModel.h"

#include "store/LegacySettingsController.h"
#include "store/SettingsController.h"
#include "store/SettingsEnums.h"

#include <QRandomGenerator>

namespace {

// The end-of-word example: a name typed straight before a mail domain's abbreviation.
const QString kFirstName = QStringLiteral("anna");
const QString kDomainAbbreviation = QStringLiteral("gml");
const QString kDomainText = QStringLiteral("@gmail.com");

} // namespace

AbbreviationExampleModel::AbbreviationExampleModel(QObject *parent)
    : QObject(parent)
{
    // Each step rearms its own timer, so the demo halts at any step that does not rearm.
    for (QTimer *timer : {&m_restartExampleDemoTimer, &m_showNextExampleOutputTimer, &m_highlightTimer}) {
        timer->setSingleShot(true);
        // The steps keep their half second; a coarse timer may fire a twentieth early.
        timer->setTimerType(Qt::PreciseTimer);
    }
    m_showNextExampleOutputTimer.setInterval(kStepMs);
    m_restartExampleDemoTimer.setInterval(kRestartMs);
    m_highlightTimer.setInterval(kHighlightMs);
    connect(&m_showNextExampleOutputTimer, &QTimer::timeout, this, &AbbreviationExampleModel::showNextExampleOutput);
    connect(&m_restartExampleDemoTimer, &QTimer::timeout, this, [this] {
        // The restart happens only while the demo is running.
        if (m_demoIsRunning)
            restartExampleDemo();
    });
    connect(&m_highlightTimer, &QTimer::timeout, this, [this] { setShowExpansionEffect(false); });
}

QString AbbreviationExampleModel::displayedExampleAbbreviation() const
{
    // With the setting on, the name is prefixed: "gml" is shown as "annagml".
    return SettingsController::shared().expandAbbreviationWithinWord() ? kFirstName + m_exampleAbbreviation
                                                                       : m_exampleAbbreviation;
}

QString AbbreviationExampleModel::displayedExampleSnippetText() const
{
    return SettingsController::shared().expandAbbreviationWithinWord() ? kFirstName + m_exampleSnippetText
                                                                       : m_exampleSnippetText;
}

QString AbbreviationExampleModel::exampleTriggerCharacter()
{
    const QList<qint64> members
        = DelimiterKeys::elements(LegacySettingsController::shared().abbreviationDelimiterKey());
    // With no delimiter chosen, the space glyph is shown so the demo still types something.
    if (members.isEmpty())
        return QStringLiteral("\u2423");
    // bounded(n) picks an index in [0, n); with three delimiters chosen it yields 0, 1 or 2.
    const qint64 member = members.at(QRandomGenerator::global()->bounded(int(members.size())));
    // Space, tab and return have no visible character, so each gets a glyph; any other delimiter
    // is shown as its own character.
    switch (member) {
    case DelimiterKeys::space:
        return QStringLiteral("\u2423");
    case DelimiterKeys::tab:
        return QStringLiteral("\u21E5");
    case DelimiterKeys::returnKey:
        return QStringLiteral("\u21B5");
    default:
        return DelimiterKeys::character(member);
    }
}

void AbbreviationExampleModel::setExamplePair(bool withinWord)
{
    if (withinWord) {
        m_exampleAbbreviation = kDomainAbbreviation;
        m_exampleSnippetText = kDomainText;
    } else {
        // The ordinary pair goes through translation, while the domain pair stays as written.
        m_exampleAbbreviation = tr("thx");
        m_exampleSnippetText = tr("Thank you!");
    }
    Q_EMIT changed();
    // A new pair restarts the demo from an empty line.
    restartExampleDemo();
}

void AbbreviationExampleModel::restartExampleDemo()
{
    // Stopping first cancels any pending step or restart, so two sequences never interleave.
    stopExampleDemo();
    m_demoIsRunning = true;
    m_triggerKeyHasBeenTyped = false;
    m_currentAbbreviationCharIndex = 0;
    setExampleOutput({});
    // The first character appears at once and later ones follow kStepMs apart.
    showNextExampleOutput();
}

void AbbreviationExampleModel::stopExampleDemo()
{
    m_demoIsRunning = false;
    m_showNextExampleOutputTimer.stop();
    m_restartExampleDemoTimer.stop();
}

void AbbreviationExampleModel::showNextExampleOutput()
{
    if (!m_demoIsRunning)
        return;
    const QString abbreviation = displayedExampleAbbreviation();
    // "thx" takes three ticks, index 0 to 2, before the trigger step.
    if (m_currentAbbreviationCharIndex < abbreviation.size()) {
        setExampleOutput(m_exampleOutput + abbreviation.at(m_currentAbbreviationCharIndex));
        ++m_currentAbbreviationCharIndex;
        m_showNextExampleOutputTimer.start();
        return;
    }
    const SettingsController &settings = SettingsController::shared();
    // The last-symbol trigger expands straight after the final character, with no delimiter.
    if (settings.abbreviationsTriggerType() == AbbreviationTriggerType::lastSymbol) {
        setExampleOutput(displayedExampleSnippetText());
        scheduleRestart();
        return;
    }
    if (!m_triggerKeyHasBeenTyped) {
        // The glyph is stored so the expansion can echo the same delimiter.
        m_typedTrigger = exampleTriggerCharacter();
        setExampleOutput(m_exampleOutput + m_typedTrigger);
        m_triggerKeyHasBeenTyped = true;
        m_showNextExampleOutputTimer.start();
        return;
    }
    // The whole line, abbreviation and delimiter alike, becomes the snippet, followed by the
    // delimiter unless it is set to be removed.
    setExampleOutput(displayedExampleSnippetText() + (settings.removeTriggerKey() ? QString() : m_typedTrigger));
    scheduleRestart();
}

void AbbreviationExampleModel::setExampleOutput(const QString &output)
{
    // Equal output emits nothing, so the view is not refreshed for no change.
    if (output == m_exampleOutput)
        return;
    m_exampleOutput = output;
    Q_EMIT changed();
}

// Arming the restart lights the line up for a moment.
void AbbreviationExampleModel::scheduleRestart()
{
    // Timed from the expansion: the demo starts over kRestartMs later, while the highlight clears
    // after kHighlightMs.
    m_restartExampleDemoTimer.start();
    setShowExpansionEffect(true);
    m_highlightTimer.start();
}

void AbbreviationExampleModel::setShowExpansionEffect(bool show)
{
    if (show == m_showExpansionEffect)
        return;
    m_showExpansionEffect = show;
    Q_EMIT changed();
}
