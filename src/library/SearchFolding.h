#pragma once

#include <QByteArrayMatcher>
#include <QString>
#include <QStringMatcher>

// The snippet list's search compares texts with case and diacritics folded,
// in every script: "Café" and "CAFE" find each other, as do "Ελλάδα" and
// "ελλαδα". Folding decomposes (compatibility form), drops the non-spacing
// and enclosing marks and folds the case.
QString foldForSearch(const QString &text);
bool isAscii(const QString &text);
bool isLatin1(QStringView text);

// One search term, folded once, matched against many fields.
class FoldedTerm
{
public:
    explicit FoldedTerm(const QString &term);

    // `field` as stored; `foldedField` its folded form, or null for an ASCII
    // field (which is then matched ignoring case, without a folded copy).
    bool isFoundIn(const QString &field, const QString *foldedField) const;
    // A folded field kept a byte a character (every character Latin-1), or as it is.
    bool isFoundInFolded(QLatin1StringView foldedField) const;
    bool isFoundInFolded(QStringView foldedField) const;

private:
    QString m_folded;
    bool m_asciiTerm;
    bool m_latin1Term;
    QStringMatcher m_matcher;
    QStringMatcher m_asciiMatcher;
    QByteArrayMatcher m_latin1Matcher;
};
