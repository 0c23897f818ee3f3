#pragma once

#include "platform/EventTap.h"
#include "store/SnippetType.h"

#include <QSet>
#include <QString>

#include <optional>

// What the keyboard monitor needs of the store, the insertion engine and the
// window system, as small interfaces. The application installs adapters over
// the real subsystems into the ServiceRegistry at start-up; tests install fakes.

// A folder's expansion scope, with its stored codes.
enum class FolderExpansionScope { AllApplications = 0, AllApplicationsWithExeption = 10, OnlyTheseApplications = 20, Disabled = 30 };

// A snippet found for a typed abbreviation, with what the monitor decides on.
struct MonitorSnippet {
    // The snippet's identifier, handed back to the insertion engine.
    QString identifier;
    CaseSensitivityType caseSensitivity = CaseSensitivityType::CaseSensitive;
    // No folder: the snippet expands everywhere.
    bool hasFolder = false;
    FolderExpansionScope scope = FolderExpansionScope::AllApplications;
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

// The application that owns the focused window.
struct ActiveApplication {
    // The desktop-file id where known, else the WM_CLASS class; may be empty.
    QString identifier;
    qint64 processId = 0;
    bool operator==(const ActiveApplication &) const = default;
};

class MonitorActiveApplication
{
public:
    virtual ~MonitorActiveApplication() = default;
    // None when no window has the focus or it can't be identified. Must not block.
    virtual std::optional<ActiveApplication> activeApplication() = 0;
};

// The insertion engine as the monitor sees it.
class MonitorInserter
{
public:
    virtual ~MonitorInserter() = default;

    // An insertion is typing; the user's keys are held back meanwhile, which
    // the engine guarantees by keeping them from the target window (keyboard grab).
    virtual bool isPerformingAPaste() = 0;
    // Appends a key to the keys replayed after the insertion.
    virtual void holdBack(const KeyEvent &event) = 0;

    // Starts inserting the snippet in place of the typed abbreviation and
    // returns at once; its completion counts the use. `capitalizeFirstCharacter`:
    // the snippet's text starts with its first character upper-cased.
    // `swallowedCharactersInTarget`: characters of keys that the monitor
    // swallowed but that reached the target window all the same (a tap that
    // can only observe); the engine deletes them with the abbreviation.
    virtual void paste(const MonitorSnippet &snippet, const QString &abbreviation, bool capitalizeFirstCharacter,
                       int swallowedCharactersInTarget) = 0;

    // Replaces the text just typed (the triggering key has already reached
    // the target; one more backspace removes it) with `replacement`.
    virtual void replaceTypedText(const QString &typed, const QString &replacement) = 0;
};

// The permission check of the keyboard features: switches them off when the
// system can't watch or post keys, and tells the user when asked to.
class MonitorAccessibilityCheck
{
public:
    virtual ~MonitorAccessibilityCheck() = default;
    virtual bool checkTrusted(bool showAlert) = 0;
};
