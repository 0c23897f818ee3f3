#pragma once

#include "store/RareByteSearch.h"

#include <QByteArrayMatcher>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringMatcher>

#include <array>

// The snippet list's search compares texts with case and diacritics folded,
// in every script: "Café" and "CAFE" find each other, as do "Ελλάδα" and
// "ελλαδα". Folding decomposes (compatibility form), drops the non-spacing
// and enclosing marks and folds the case.
QString foldForSearch(const QString &text);
bool isAscii(const QString &text);
bool isLatin1(QStringView text);

// How a Latin-1 text whose case alone is folded, a byte a character
// (CaseFoldedFields), folds for the search: as it is (no diacritics), a byte
// for a byte (é to e), or into more characters than it has (½).
enum class CaseFoldedLatin1 { foldedAlready, foldsByteForByte, foldsLonger };
CaseFoldedLatin1 howCaseFoldedLatin1Folds(QByteArrayView caseFolded);
// The search's fold of each byte of a text that folds a byte for a byte.
QString foldCaseFoldedLatin1(QLatin1StringView caseFolded);

// One search term, folded once, matched against many fields.
class FoldedTerm
{
public:
    explicit FoldedTerm(const QString &term);

    // The term as the fields are compared with it.
    const QString &folded() const { return m_folded; }

    // `field` as stored; `foldedField` its folded form, or null for an ASCII
    // field (which is then matched ignoring case, without a folded copy).
    bool isFoundIn(const QString &field, const QString *foldedField) const;
    // A folded field kept a byte a character (every character Latin-1), or as it is.
    bool isFoundInFolded(QLatin1StringView foldedField) const;
    bool isFoundInFolded(QStringView foldedField) const;
    // A field whose case alone is folded, that folds a byte for a byte: each
    // byte is folded as it is compared, so that the field needs no copy.
    bool isFoundInCaseFolded(QLatin1StringView caseFoldedField) const;

private:
    QString m_folded;
    bool m_asciiTerm;
    bool m_latin1Term;
    QStringMatcher m_matcher;
    QStringMatcher m_asciiMatcher;
    // The folded term a byte a character, when it is Latin-1.
    QByteArray m_latin1Folded;
    QByteArrayMatcher m_latin1Matcher;
    // How far the search moves on past each byte of a case-folded field (that
    // byte folded): 0 where the term may end there, and then the move after.
    std::array<uchar, 256> m_caseFoldedSkips{};
    qsizetype m_caseFoldedShiftAfterLast = 1;
    // The faster way for both kinds of Latin-1 field, when the term has a
    // byte that no other byte of such a field folds to.
    RareByteSearch m_rareByteSearch;
};
