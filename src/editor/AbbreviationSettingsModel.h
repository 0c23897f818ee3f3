#pragma once

#include <QColor>
#include <QObject>
#include <QString>

#include <optional>

class Snippet;

// The model behind every field that edits one snippet's abbreviation: the
// text being edited, its colour, the last validation message with the flag
// that presents the "Abbreviation Error" alert, and the shorter abbreviation
// that would expand first. It validates through the store and writes only the
// abbreviation; saving the store is left to the autosave or the owner.
//
// Assigning a value equal to the current one notifies no one.
class AbbreviationSettingsModel : public QObject
{
    Q_OBJECT

public:
    explicit AbbreviationSettingsModel(QObject *parent = nullptr);

    std::optional<QString> abbreviationThatConflictsWhenUsingLastSymbolTriggetType() const { return m_conflict; }
    void setAbbreviationThatConflictsWhenUsingLastSymbolTriggetType(const std::optional<QString> &abbreviation);

    QString abbreviation() const { return m_abbreviation; }
    // A real change also sets showAbbreviation to whether the text is non-empty.
    void setAbbreviation(const QString &abbreviation);

    QColor abbreviationColor() const { return m_abbreviationColor; }
    void setAbbreviationColor(const QColor &color);

    bool showAbbreviation() const { return m_showAbbreviation; }
    void setShowAbbreviation(bool show);

    std::optional<QString> abbreviationErrorMessage() const { return m_errorMessage; }
    // Every assignment, also of the same message, sets showAbbreviationAlert.
    void setAbbreviationErrorMessage(const std::optional<QString> &message);

    bool showAbbreviationAlert() const { return m_showAbbreviationAlert; }
    void setShowAbbreviationAlert(bool show);

    // Removes every space, validates and stores the text; on a message it
    // beeps and presents the alert.
    void validateAndSave(Snippet *snippet);
    // Stores a changed abbreviation when it passes; answers whether the list,
    // sorted by abbreviation, should scroll back to the snippet.
    bool saveIfChanged(Snippet *snippet);
    // Blinks the text red twice.
    void flashAbbreviation();

    static QColor primaryColor();
    static QColor errorColor();
    // The time between the flash's steps; settable for tests.
    static void setFlashStepMs(int milliseconds);

Q_SIGNALS:
    void abbreviationThatConflictsChanged();
    void abbreviationChanged(const QString &abbreviation);
    void abbreviationColorChanged(const QColor &color);
    void showAbbreviationChanged(bool show);
    void abbreviationErrorMessageChanged();
    void showAbbreviationAlertChanged(bool show);
    // Every validation failure, also one with the same message as before.
    void alertRequested();

private:
    std::optional<QString> m_conflict;
    QString m_abbreviation;
    QColor m_abbreviationColor;
    bool m_showAbbreviation = false;
    std::optional<QString> m_errorMessage;
    bool m_showAbbreviationAlert = false;
};
