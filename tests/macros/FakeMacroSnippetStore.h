/*
 * Keeps snippets in memory so macro code can run without a real store. `install()` puts a
 * FakeMacroSnippetStore into the ServiceRegistry as the MacroSnippetStore, and tests then add
 * FakeSnippet objects to its public list. Each snippet holds its macro text as a document. Asking
 * for the text with attachments runs the shared MacroInterpreter over a copy and caches the
 * result, and storing new text turns chips back into macro strings and drops that cache. Lookups
 * leave out trashed snippets, and the non-public listing also leaves out public-folder ones, while
 * counters record lookups and stores for tests to check.
 */
#pragma once

#include "macros/MacroInterpreter.h"
#include "macros/MacroSnippetStore.h"
#include "macros/MacroTextAttachment.h"
#include "platform/ServiceRegistry.h"

#include <QTextDocument>
#include <QUuid>

// A snippet held in memory; its chip text is made the way the store makes it.
class FakeSnippet : public MacroSnippet
{
public:
    // The uuid is a fresh uppercase UUID without braces, so snippets with equal titles or
    // abbreviations still differ by uuid.
    FakeSnippet(QString title, QString abbreviation, SnippetType type, std::unique_ptr<QTextDocument> text)
        : m_uuid(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
        , m_title(std::move(title))
        , m_abbreviation(std::move(abbreviation))
        , m_type(type)
        , m_text(std::move(text))
    {
    }

    QString uuid() const override { return m_uuid; }
    QString title() const override { return m_title; }
    SnippetType type() const override { return m_type; }
    QString plainText() const override { return m_text->toPlainText(); }
    void setCachedMacroStrings(const QStringList &macroStrings) override { cachedMacroStrings = macroStrings; }
    std::unique_ptr<QTextDocument> attributedStringText() const override
    {
        // Each call returns a new copy owned by the caller, so edits to it never reach the stored
        // text.
        return std::unique_ptr<QTextDocument>(m_text->clone());
    }
    std::unique_ptr<QTextDocument> attributedStringTextWithAttachments() const override
    {
        // The chip version is built on the first call only and kept in the mutable cache until the
        // text is replaced.
        if (!m_chips) {
            m_chips.reset(m_text->clone());
            // Runs the interpreter in attachment mode over the copy, with no given attributes and
            // no kinds skipped, so every macro becomes a chip.
            MacroInterpreter::shared().processMacros(*m_chips, std::nullopt, true, {}, false, true);
        }
        // Hands out a copy so callers cannot change the cached chips.
        return std::unique_ptr<QTextDocument>(m_chips->clone());
    }
    void setAttributedStringTextWithAttachments(const QTextDocument &text) override
    {
        m_text.reset(text.clone());
        // Turns chips back into macro strings, so `plainText()` after a store reads as macro
        // strings.
        MacroTextAttachment::replaceWithMacroStrings(*m_text);
        // The cached chips belong to the old text; clearing them makes the next chip request
        // rebuild from the new text.
        m_chips.reset();
        // Counts stores so tests can tell which snippets were rewritten.
        ++timesStored;
    }

    const QString &abbreviation() const { return m_abbreviation; }
    const QTextDocument &text() const { return *m_text; }

    // Set by tests; these two flags only change what the store's lookup and listing return.
    bool trashed = false;
    bool inPublicFolder = false;
    // Holds whatever the last `setCachedMacroStrings` call passed, for tests to inspect.
    QStringList cachedMacroStrings;
    int timesStored = 0;

private:
    QString m_uuid;
    QString m_title;
    QString m_abbreviation;
    SnippetType m_type;
    std::unique_ptr<QTextDocument> m_text;
    // Chip cache, mutable so the const getter can fill it; null means not yet built.
    mutable std::unique_ptr<QTextDocument> m_chips;
};

// The collection as a list; installed into the ServiceRegistry by `install()`.
class FakeMacroSnippetStore : public MacroSnippetStore
{
public:
    // Returns the same shared store the registry holds, so snippets added afterwards are seen
    // through the registry.
    static std::shared_ptr<FakeMacroSnippetStore> install()
    {
        auto store = std::make_shared<FakeMacroSnippetStore>();
        ServiceRegistry::install<MacroSnippetStore>(store);
        return store;
    }

    // Plain-text overload: wraps the string in a new document and forwards, with the type
    // defaulting to plainText rather than formatted.
    std::shared_ptr<FakeSnippet> add(const QString &abbreviation, const QString &plainText,
                                     SnippetType type = SnippetType::plainText, const QString &title = {})
    {
        auto text = std::make_unique<QTextDocument>();
        text->setPlainText(plainText);
        return add(abbreviation, std::move(text), type, title);
    }

    std::shared_ptr<FakeSnippet> add(const QString &abbreviation, std::unique_ptr<QTextDocument> text,
                                     SnippetType type = SnippetType::formatted, const QString &title = {})
    {
        // An empty title falls back to the abbreviation.
        auto snippet = std::make_shared<FakeSnippet>(title.isEmpty() ? abbreviation : title, abbreviation, type,
                                                     std::move(text));
        snippets.append(snippet);
        return snippet;
    }

    std::shared_ptr<MacroSnippet> snippetForAbbreviation(const QString &abbreviation) override
    {
        // Counts every call, including ones that find nothing.
        ++lookups;
        for (const auto &snippet : snippets) {
            // An empty abbreviation never matches; among equal abbreviations, the first untrashed
            // one added wins.
            if (!snippet->trashed && !abbreviation.isEmpty() && snippet->abbreviation() == abbreviation)
                return snippet;
        }
        return nullptr;
    }

    QList<std::shared_ptr<MacroSnippet>> nonPublicUntrashedSnippets() override
    {
        QList<std::shared_ptr<MacroSnippet>> result;
        for (const auto &snippet : snippets) {
            // Keeps the order of addition.
            if (!snippet->trashed && !snippet->inPublicFolder)
                result.append(snippet);
        }
        return result;
    }

    // In order of addition; tests also edit snippets directly through the pointers `add` returns.
    QList<std::shared_ptr<FakeSnippet>> snippets;
    int lookups = 0;
};
