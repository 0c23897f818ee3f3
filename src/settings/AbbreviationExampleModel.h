#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

// The typing demonstration of the abbreviations pane: types the example
// abbreviation one character every 0.5 s, types a delimiter where the
// trigger settings need one, replaces the line with the snippet text
// (highlighted for 0.5 s) and starts over 3.5 s later. It reads the trigger
// settings at every step, so the demonstration follows them as they stand.
class AbbreviationExampleModel : public QObject
{
    Q_OBJECT

public:
    static constexpr int kStepMs = 500;
    static constexpr int kRestartMs = 3500;
    static constexpr int kHighlightMs = 500;

    explicit AbbreviationExampleModel(QObject *parent = nullptr);

    QString exampleOutput() const { return m_exampleOutput; }
    QString exampleAbbreviation() const { return m_exampleAbbreviation; }
    QString exampleSnippetText() const { return m_exampleSnippetText; }
    bool showExpansionEffect() const { return m_showExpansionEffect; }
    bool demoIsRunning() const { return m_demoIsRunning; }

    // The pair as typed: with end-of-word expansion on, a first name stands before it.
    QString displayedExampleAbbreviation() const;
    QString displayedExampleSnippetText() const;
    // The glyph of one of the chosen delimiters, picked at random.
    static QString exampleTriggerCharacter();

    void setExamplePair(bool withinWord);
    void restartExampleDemo();
    void stopExampleDemo();

Q_SIGNALS:
    // Any of the shown values changed.
    void changed();

private:
    void showNextExampleOutput();
    void setExampleOutput(const QString &output);
    void scheduleRestart();
    void setShowExpansionEffect(bool show);

    QString m_exampleOutput;
    QString m_exampleAbbreviation;
    QString m_exampleSnippetText;
    bool m_showExpansionEffect = false;
    QTimer m_restartExampleDemoTimer;
    QTimer m_showNextExampleOutputTimer;
    QTimer m_highlightTimer;
    bool m_demoIsRunning = false;
    int m_currentAbbreviationCharIndex = 0;
    bool m_triggerKeyHasBeenTyped = false;
    QString m_typedTrigger;
};
