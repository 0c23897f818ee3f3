/*
 * Fakes that stand in for the snippet store, the insertion engine and the running application in
 * the keyboard monitor's tests. FakeMonitorStore answers lookups from a hash and records each
 * abbreviation it is asked about. RecordingInserter holds back keys only while `performing` is
 * set, and records each paste, replacement and click it is asked for. application() builds a
 * RunningApplication with just an identifier and a process id.
 */
#pragma once

#include "platform/FrontmostApplication.h"
#include "typing/AbbreviationsMonitorServices.h"

#include <QHash>
#include <QList>
#include <QStringList>

// The store, the engine and the window system as the monitor's tests need them.

// Snippets by exact abbreviation; records every lookup.
class FakeMonitorStore : public MonitorSnippetStore
{
public:
    // An exact key match wins. Otherwise, any snippet that is not CaseSensitive may match ignoring
    // case; with several such matches, which one is returned follows QHash's unspecified order.
    std::optional<MonitorSnippet> snippetForAbbreviation(const QString &typedText) override
    {
        lookups.append(typedText);
        if (snippets.contains(typedText))
            return snippets.value(typedText);
        for (auto it = snippets.cbegin(); it != snippets.cend(); ++it) {
            if (it.value().caseSensitivity != CaseSensitivityType::CaseSensitive
                && it.key().compare(typedText, Qt::CaseInsensitive) == 0)
                return it.value();
        }
        return std::nullopt;
    }
    bool isExcluded(const QString &applicationIdentifier) override { return excluded.contains(applicationIdentifier); }

    // Returns a reference into the hash so a test can fill in more fields. It is good only until
    // the next add, since an insert can rehash.
    MonitorSnippet &add(const QString &abbreviation,
                        CaseSensitivityType caseSensitivity = CaseSensitivityType::CaseSensitive)
    {
        MonitorSnippet snippet;
        snippet.identifier = QStringLiteral("id-") + abbreviation;
        snippet.caseSensitivity = caseSensitivity;
        snippets.insert(abbreviation, snippet);
        return snippets[abbreviation];
    }

    QHash<QString, MonitorSnippet> snippets;
    QStringList excluded;
    QStringList lookups;
};

// Records what the monitor asks of the insertion engine.
class RecordingInserter : public MonitorInserter
{
public:
    struct Paste {
        QString snippetIdentifier;
        QString abbreviation;
        bool capitalizeFirstCharacter = false;
        int swallowedCharactersInTarget = 0;
    };
    struct Replacement {
        QString typed;
        QString replacement;
        bool operator==(const Replacement &) const = default;
    };

    // An event is held back, and true is returned, only while `performing` is set; otherwise it
    // passes through untouched.
    bool holdBackIfPerformingAPaste(const KeyEvent &event) override
    {
        if (performing)
            heldBack.append(event);
        return performing;
    }
    // Missed events go into the same list as held-back ones, so tests see all deferred keys in
    // arrival order.
    void appendMissedEvent(const KeyEvent &event) override { heldBack.append(event); }
    void userClicked() override { ++clicks; }
    void paste(const MonitorSnippet &snippet, const QString &abbreviation, bool capitalizeFirstCharacter,
               int swallowedCharactersInTarget) override
    {
        pastes.append({snippet.identifier, abbreviation, capitalizeFirstCharacter, swallowedCharactersInTarget});
    }
    void replaceTypedText(const QString &typed, const QString &replacement) override
    {
        replacements.append({typed, replacement});
    }

    bool performing = false;
    QList<KeyEvent> heldBack;
    QList<Paste> pastes;
    QList<Replacement> replacements;
    int clicks = 0;
};

// Only the identifier and the process id are set; every other field keeps its default.
inline RunningApplication application(const QString &identifier, qint64 processId = 100)
{
    RunningApplication running;
    running.bundleIdentifier = identifier;
    running.processId = processId;
    return running;
}
