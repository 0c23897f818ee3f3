#pragma once

#include <QString>
#include <QVarLengthArray>

#include <memory>

class ManagedObject;

// Every snippet with an abbreviation, found by its folded abbreviation (case
// folded, canonically composed), in store order. The typed-word lookup
// answers from here and never touches the disk.
//
// A snippet is held as its record and the hash of its folded abbreviation,
// 16 bytes in one open-addressed table: a text and a list kept for each of
// tens of thousands of abbreviations took five times the room. A lookup
// checks each record whose hash matches against its abbreviation, so that
// records whose different abbreviations hash alike are never given.
class AbbreviationIndex
{
public:
    // Most abbreviations are one snippet's: that one is held without a block of its own.
    using Snippets = QVarLengthArray<ManagedObject *, 1>;

    AbbreviationIndex();
    ~AbbreviationIndex();
    AbbreviationIndex(const AbbreviationIndex &) = delete;
    AbbreviationIndex &operator=(const AbbreviationIndex &) = delete;

    static QString foldedKey(const QString &abbreviation);

    // The snippet's abbreviation changed from `oldAbbreviation` to `newAbbreviation`.
    void update(ManagedObject *snippet, const QString &oldAbbreviation, const QString &newAbbreviation);
    // The snippet, whose abbreviation is `abbreviation`, goes.
    void remove(ManagedObject *snippet, const QString &abbreviation);
    // Room for this many abbreviations (a store being loaded).
    void reserve(qsizetype count);

    // The snippets whose abbreviation folds like `typed`, in store order.
    Snippets candidates(const QString &typed) const;
    qsizetype size() const { return m_count; }

private:
    struct Slot {
        size_t hash = 0;
        ManagedObject *snippet = nullptr;
    };

    static size_t hashOf(const QString &abbreviation);
    size_t home(size_t hash) const { return hash & (m_capacity - 1); }
    size_t next(size_t slot) const { return (slot + 1) & (m_capacity - 1); }
    void insert(Slot slot);
    void growTo(size_t capacity);

    // Linear probing; a slot without a snippet is free. Entries of equal
    // hashes (one abbreviation's snippets) lie in the same run.
    std::unique_ptr<Slot[]> m_slots;
    size_t m_capacity = 0;
    qsizetype m_count = 0;
};
