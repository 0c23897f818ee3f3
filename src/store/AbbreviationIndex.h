#pragma once

#include <QHash>
#include <QString>
#include <QVarLengthArray>

class ManagedObject;

// Every snippet with an abbreviation, by its folded abbreviation (case
// folded, canonically composed), each list in store order. The typed-word
// lookup answers from here and never touches the disk.
class AbbreviationIndex
{
public:
    // Most abbreviations are one snippet's: that one is held without a block of its own.
    using Snippets = QVarLengthArray<ManagedObject *, 1>;

    static QString foldedKey(const QString &abbreviation);

    // The snippet's abbreviation changed from `oldAbbreviation` to `newAbbreviation`.
    void update(ManagedObject *snippet, const QString &oldAbbreviation, const QString &newAbbreviation);
    // The snippet, whose abbreviation is `abbreviation`, goes.
    void remove(ManagedObject *snippet, const QString &abbreviation);
    // Room for this many abbreviations (a store being loaded).
    void reserve(qsizetype count) { m_byKey.reserve(count); }

    // The snippets whose abbreviation folds like `typed`, in store order.
    const Snippets *candidates(const QString &typed) const;

private:
    // A snippet is found under the key of its abbreviation, which its record keeps.
    QHash<QString, Snippets> m_byKey;
};
