#pragma once

#include "store/SnippetType.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QTextDocument;

// One snippet of the collection, as the macro engine reads and writes it.
class MacroSnippet
{
public:
    virtual ~MacroSnippet() = default;

    virtual QString uuid() const = 0;
    virtual QString title() const = 0;
    virtual SnippetType type() const = 0;
    // The plain text, macro strings included.
    virtual QString plainText() const = 0;
    // Leaves the snippet's macro strings (last in the text first) in its cache.
    virtual void setCachedMacroStrings(const QStringList &macroStrings) = 0;
    // A copy of the text that is inserted; changing it never changes the snippet.
    virtual std::unique_ptr<QTextDocument> attributedStringText() const = 0;
    // A copy of the text with macro chips; its chips are shared with the snippet's cache.
    virtual std::unique_ptr<QTextDocument> attributedStringTextWithAttachments() const = 0;
    // Stores a text with chips: the chips go back to macro strings.
    virtual void setAttributedStringTextWithAttachments(const QTextDocument &text) = 0;
};

// What the macro engine needs of the snippet collection: the abbreviation
// lookup of nested snippets and previews, and the snippets the labelled-macro
// index scans. Main thread only. The application installs the store's
// implementation into the ServiceRegistry; tests install a fake.
class MacroSnippetStore
{
public:
    virtual ~MacroSnippetStore() = default;

    // The live snippet a typed abbreviation finds (Public folders included), or null.
    virtual std::shared_ptr<MacroSnippet> snippetForAbbreviation(const QString &abbreviation) = 0;
    // Every snippet outside the trash and outside Public folders, in the store's
    // order, for a scan done at once: valid until the event loop turns.
    virtual QList<std::shared_ptr<MacroSnippet>> nonPublicUntrashedSnippets() = 0;
    // The same list a part at a time, for a scan made as the event loop
    // turns: those among the next `count` snippets of the store's order after
    // `place` (0 to start; the call moves it on) are added to `snippets`,
    // which hold until the event loop turns. False once none is left.
    // Snippets added meanwhile come last. Unless a store has parts of its
    // own, the first part is the whole list.
    virtual bool nextNonPublicUntrashedSnippets(quint64 &place, qsizetype count,
                                                QList<std::shared_ptr<MacroSnippet>> &snippets)
    {
        Q_UNUSED(count);
        if (place != 0)
            return false;
        place = 1;
        snippets += nonPublicUntrashedSnippets();
        return true;
    }
};
