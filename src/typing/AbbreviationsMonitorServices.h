#pragma once

#include "platform/EventTap.h"
#include "store/SnippetType.h"

#include <QSet>
#include <QString>

#include <optional>

// What the keyboard monitor needs of the store and the insertion engine, as
// two small interfaces, installed into the ServiceRegistry where the store is
// wired (the engine's side: PasteControllerMonitorInserter); tests install fakes.

// A folder's expansion scope, with its stored codes.
enum class FolderExpansionScope {
    AllApplications = 0,
    AllApplicationsWithExeption = 10,
    OnlyTheseApplications = 20,
    Disabled = 30
};

// A snippet found for a typed abbreviation, with what the monitor decides on;
// the insertion engine's adapter finds the snippet again by its identifier.
struct MonitorSnippet {
    QString identifier;
    CaseSensitivityType caseSensitivity = CaseSensitivityType::CaseSensitive;
    // No folder: the snippet expands everywhere.
    bool hasFolder = false;
    FolderExpansionScope scope = FolderExpansionScope::AllApplications;
    // Application identifiers of the folder's lists.
    QSet<QString> allowedApplications;
    QSet<QString> blockedApplications;
};

// The store as the monitor sees it; main thread, answered from memory.
class MonitorSnippetStore
{
public:
    virtual ~MonitorSnippetStore() = default;
    // The untrashed snippet whose abbreviation equals the text under its case rule.
    virtual std::optional<MonitorSnippet> snippetForAbbreviation(const QString &typedText) = 0;
    // This application itself, or one on the global never-expand list.
    virtual bool isExcluded(const QString &applicationIdentifier) = 0;
};

// The insertion engine as the monitor sees it.
class MonitorInserter
{
public:
    virtual ~MonitorInserter() = default;

    // Whether the user's key must be left to the engine's replay: an
    // insertion types (the engine keeps such keys from the target window),
    // or the key was held and replayed already. One atomic step.
    virtual bool holdBackIfPerformingAPaste(const KeyEvent &event) = 0;
    // The user clicked (the left button, anywhere): text that waits to be
    // typed where the user last typed has lost its place.
    virtual void userClicked() = 0;
    // Queues a key to follow the snippet of the next `paste` (the delimiter
    // that triggered it).
    virtual void appendMissedEvent(const KeyEvent &event) = 0;

    // Starts inserting the snippet in place of the typed abbreviation and
    // returns at once; its completion counts the use. `capitalizeFirstCharacter`:
    // the snippet's text starts with its first character upper-cased.
    // `swallowedCharactersInTarget`: characters of keys that the monitor
    // swallowed but that reached the target window all the same (a tap that
    // can only observe); the engine deletes them with the abbreviation.
    virtual void paste(const MonitorSnippet &snippet, const QString &abbreviation, bool capitalizeFirstCharacter,
                       int swallowedCharactersInTarget)
        = 0;

    // Replaces the text just typed (the triggering key has already reached
    // the target; one more backspace removes it) with `replacement`.
    virtual void replaceTypedText(const QString &typed, const QString &replacement) = 0;
};
