#pragma once

#include "platform/EventTap.h"
#include "platform/FrontmostApplication.h"
#include "platform/SharedInstance.h"
#include "store/SettingsEnums.h"
#include "typing/AbbreviationsMonitorServices.h"
#include "typing/OwnWindowKeyPresses.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class KeyboardLayout;
class SettingsController;

// The keyboard monitor: watches every key typed system-wide while
// abbreviations are enabled, keeps the word being typed, recognises a
// completed abbreviation under the trigger rules and the folder's application
// rules, adapts the case, and hands the snippet to the insertion engine. The
// same key handler makes the two text corrections.
//
// Its platform services (EventTap, KeyboardLayout, FrontmostApplication) and
// its neighbours (MonitorSnippetStore, MonitorInserter) come from the
// ServiceRegistry; a missing one counts as "nothing found" / "no application".
//
// Typing is private: nothing here logs keys, the buffer or the last word.
class AbbreviationsMonitor : public QObject
{
    Q_OBJECT

public:
    static AbbreviationsMonitor &shared() { return SharedInstance<AbbreviationsMonitor>::get(); }

    // Starts or stops monitoring according to "AbbreviationsEnabled"; idempotent.
    void updateMonitoring();

    // The tap's callback: holds the user's keys back while an insertion types,
    // else runs handleKeyEvent. Answers whether the key is swallowed.
    bool eventTapCallback(const KeyEvent &event);
    bool handleKeyEvent(const KeyEvent &event);

    // The abbreviation lookup with suffix matching: the snippet found and the
    // text it was found for.
    std::pair<std::optional<MonitorSnippet>, QString> snippetForTypedText(const QString &text, const QString &fullText,
                                                                          bool withinWord);

    // A left mouse press anywhere ends the word.
    void handleLeftMouseDown();

    // Whether a found snippet may expand in the application (none: unknown).
    static bool expansionAllowed(const MonitorSnippet &snippet, const std::optional<RunningApplication> &application);

    bool isMonitoring() const;

    // Drops the instance; the next `shared` makes a fresh one. For tests.
    static void resetForTesting() { SharedInstance<AbbreviationsMonitor>::reset(); }
    // The typed-word buffer and the last word, for tests only.
    QString potentialAbbreviationForTesting() const { return m_potentialAbbreviation; }
    std::optional<QString> lastWordForTesting() const { return m_lastWord; }

Q_SIGNALS:
    // Monitoring could not start although the permission check passed; the
    // reason is for the user (a missing permission has its own alert).
    void monitoringUnavailable(const QString &reason);

private:
    AbbreviationsMonitor();
    ~AbbreviationsMonitor() override;
    friend class SharedInstance<AbbreviationsMonitor>;
    friend struct std::default_delete<AbbreviationsMonitor>;

    // The characters typed last, each with the word and the last word from
    // before it, so that a backspace takes a character back exactly: the
    // user's, and the engine's own when it undoes a key it typed again and
    // retypes it later. Emptied where the caret's place is no longer known.
    struct TypedCharacter {
        QString character;
        QString wordBefore;
        std::optional<QString> lastWordBefore;
    };

    bool createTap();
    void removeTap();
    void tapCreationFailed(const QString &reason);
    void wordEnd();
    // The word ends where the text before the caret is no longer known.
    void wordEndAtAnUnknownPlace();
    void noteTypedCharacter(const QString &text, const KeyEvent &event, const TypedCharacter &before);
    void takeBackTypedCharacter();

    std::optional<RunningApplication> activeApplication() const;
    bool applicationChanged(const std::optional<RunningApplication> &application) const;
    QString typedText(const KeyEvent &event) const;
    bool capitalizeSentence(const QString &text, const KeyEvent &event);
    bool reduceDoubleCapital(const KeyEvent &event);
    // Looks the buffer up and, when a snippet may expand, hands it to the engine.
    bool expandIfFound(const KeyEvent &event, const QString &text, const std::optional<RunningApplication> &application,
                       bool queueTriggerKey);

    // The settings the key handler reads, taken anew after any setting changed
    // (a read of the suites costs microseconds, and every key needs six).
    struct KeySettings {
        bool abbreviationsEnabled = false;
        AbbreviationTriggerType triggerType = AbbreviationTriggerType::delimiterKey;
        bool expandWithinWord = true;
        bool removeTriggerKey = false;
        bool beginNewSentences = false;
        bool correctDoubleCapitals = false;
    };
    const KeySettings &keySettings();

    std::optional<KeySettings> m_keySettings;
    QMetaObject::Connection m_settingsConnection;
    const SettingsController *m_settingsSource = nullptr;
    EventTap *m_tap = nullptr;
    QString m_potentialAbbreviation;
    std::optional<RunningApplication> m_lastActiveApplication;
    std::optional<QString> m_lastWord;
    QList<TypedCharacter> m_typedCharacters;
    OwnWindowKeyPresses m_ownWindowKeys;
};
