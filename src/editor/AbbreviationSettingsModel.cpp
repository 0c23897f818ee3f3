/*
 * Holds the state of an abbreviation editor and announces each real change by a signal. Text
 * comparisons treat canonically equivalent Unicode spellings as equal, so an equivalent string is
 * stored without notifying anyone. Validation goes through the persistence controller; a failure
 * raises the alert flag and emits alertRequested, which views turn into an alert. The flash chains
 * single-shot timers on this object, so a flash in progress stops when the model is destroyed.
 */
#include "editor/AbbreviationSettingsModel.h"

#include "store/Snippet.h"
#include "store/PersistenceController.h"
#include "store/SettingsController.h"

#include <QApplication>
#include <QPalette>
#include <QTimer>

namespace {

// Shared by every model: 200 ms unless a test changes it through setFlashStepMs.
int g_flashStepMs = 200;

bool canonicallyEqual(const QString &a, const QString &b)
{
    // The plain comparison comes first so identical strings skip normalizing; for example, a
    // precomposed é and an e followed by a combining accent compare equal only after NFC.
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

} // namespace

AbbreviationSettingsModel::AbbreviationSettingsModel(QObject *parent)
    : QObject(parent)
    , m_abbreviationColor(primaryColor())
{
}

QColor AbbreviationSettingsModel::primaryColor()
{
    return QApplication::palette().color(QPalette::WindowText);
}

QColor AbbreviationSettingsModel::errorColor()
{
    return QColor(Qt::red);
}

void AbbreviationSettingsModel::setFlashStepMs(int milliseconds)
{
    g_flashStepMs = milliseconds;
}

void AbbreviationSettingsModel::setAbbreviationThatConflictsWhenUsingLastSymbolTriggetType(
    const std::optional<QString> &abbreviation)
{
    // Both empty, or both set and canonically equal: the new spelling is kept, but no signal goes
    // out.
    if (abbreviation.has_value() == m_conflict.has_value()
        && (!abbreviation || canonicallyEqual(*abbreviation, *m_conflict))) {
        m_conflict = abbreviation;
        return;
    }
    m_conflict = abbreviation;
    Q_EMIT abbreviationThatConflictsChanged();
}

void AbbreviationSettingsModel::setAbbreviation(const QString &abbreviation)
{
    if (canonicallyEqual(abbreviation, m_abbreviation)) {
        m_abbreviation = abbreviation;
        return;
    }
    m_abbreviation = abbreviation;
    Q_EMIT abbreviationChanged(m_abbreviation);
    // Reached only on a real change, so an equivalent respelling leaves showAbbreviation as it
    // was.
    setShowAbbreviation(!m_abbreviation.isEmpty());
}

void AbbreviationSettingsModel::setAbbreviationColor(const QColor &color)
{
    if (color == m_abbreviationColor)
        return;
    m_abbreviationColor = color;
    Q_EMIT abbreviationColorChanged(color);
}

void AbbreviationSettingsModel::setShowAbbreviation(bool show)
{
    if (show == m_showAbbreviation)
        return;
    m_showAbbreviation = show;
    Q_EMIT showAbbreviationChanged(show);
}

void AbbreviationSettingsModel::setAbbreviationErrorMessage(const std::optional<QString> &message)
{
    const bool changed = message.has_value() != m_errorMessage.has_value()
        || (message && !canonicallyEqual(*message, *m_errorMessage));
    m_errorMessage = message;
    if (changed)
        Q_EMIT abbreviationErrorMessageChanged();
    // Runs on every call, so clearing the message with nullopt also lowers the alert flag.
    setShowAbbreviationAlert(message.has_value());
    if (message)
        Q_EMIT alertRequested();
}

void AbbreviationSettingsModel::setShowAbbreviationAlert(bool show)
{
    if (show == m_showAbbreviationAlert)
        return;
    m_showAbbreviationAlert = show;
    Q_EMIT showAbbreviationAlertChanged(show);
}

void AbbreviationSettingsModel::validateAndSave(Snippet *snippet)
{
    if (!snippet)
        return;
    QString text = m_abbreviation;
    // This also removes the single placeholder space that the view inserts on focus, so a field
    // left untouched validates as empty text.
    text.remove(QLatin1Char(' '));
    // The stripped text goes back into the model, so the field shows it even when validation
    // fails.
    setAbbreviation(text);
    const std::optional<QString> message = PersistenceController::shared().validateAbbreviation(text, snippet);
    if (!message) {
        snippet->setAbbreviation(text);
        return;
    }
    QApplication::beep();
    setAbbreviationErrorMessage(message);
}

bool AbbreviationSettingsModel::saveIfChanged(Snippet *snippet)
{
    // This is an exact comparison, unlike the setters, so an equivalent respelling still counts as
    // a change and is validated.
    if (!snippet || snippet->abbreviation() == m_abbreviation)
        return false;
    const std::optional<QString> message
        = PersistenceController::shared().validateAbbreviation(m_abbreviation, snippet);
    if (message) {
        setAbbreviationErrorMessage(message);
        return false;
    }
    const SnippetSortOption sortOption = SettingsController::shared().snippetsSortOption();
    snippet->setAbbreviation(m_abbreviation);
    // Only sorting by abbreviation moves the row, so only then does the caller need to scroll back
    // to it.
    return sortOption == SnippetSortOption::abbreviation;
}

void AbbreviationSettingsModel::flashAbbreviation()
{
    setAbbreviationColor(errorColor());
    // The colour goes red, then primary, red and primary again, one step apart; with the default
    // step, the final colour returns after 600 ms.
    QTimer::singleShot(g_flashStepMs, this, [this] {
        setAbbreviationColor(primaryColor());
        QTimer::singleShot(g_flashStepMs, this, [this] {
            setAbbreviationColor(errorColor());
            QTimer::singleShot(g_flashStepMs, this, [this] { setAbbreviationColor(primaryColor()); });
        });
    });
}
