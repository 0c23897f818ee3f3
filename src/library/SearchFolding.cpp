#include "library/SearchFolding.h"

#include <algorithm>
#include <array>

namespace {

QString foldByDecomposing(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString kept;
    kept.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar character = decomposed.at(i);
        char32_t codePoint = character.unicode();
        qsizetype length = 1;
        if (character.isHighSurrogate() && i + 1 < decomposed.size() && decomposed.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(character, decomposed.at(i + 1));
            length = 2;
        }
        const QChar::Category category = QChar::category(codePoint);
        if (category != QChar::Mark_NonSpacing && category != QChar::Mark_Enclosing)
            kept.append(decomposed.mid(i, length));
        i += length - 1;
    }
    return kept.toCaseFolded();
}

// Latin-1 holds no combining marks, so its characters fold one by one: a
// table of their folded forms spares most European texts the decomposition.
const std::array<QString, 256> &latin1Folds()
{
    static const std::array<QString, 256> folds = [] {
        std::array<QString, 256> made;
        for (int code = 0; code < 256; ++code)
            made[size_t(code)] = foldByDecomposing(QString(QChar(code)));
        return made;
    }();
    return folds;
}

} // namespace

bool isLatin1(QStringView text)
{
    for (const QChar character : text) {
        if (character.unicode() >= 0x100)
            return false;
    }
    return true;
}

bool isAscii(const QString &text)
{
    for (const QChar character : text) {
        if (character.unicode() >= 0x80)
            return false;
    }
    return true;
}

QString foldForSearch(const QString &text)
{
    if (isAscii(text))
        return text.toLower();
    if (!isLatin1(text))
        return foldByDecomposing(text);
    // Measured first, so that the copy kept in the cache takes no more than its length.
    const std::array<QString, 256> &folds = latin1Folds();
    qsizetype length = 0;
    for (const QChar character : text)
        length += folds[character.unicode()].size();
    QString folded(length, Qt::Uninitialized);
    QChar *out = folded.data();
    for (const QChar character : text) {
        const QString &fold = folds[character.unicode()];
        out = std::copy(fold.begin(), fold.end(), out);
    }
    return folded;
}

FoldedTerm::FoldedTerm(const QString &term)
    : m_folded(foldForSearch(term))
    , m_asciiTerm(isAscii(m_folded))
    , m_latin1Term(isLatin1(m_folded))
    , m_matcher(m_folded, Qt::CaseSensitive)
    , m_asciiMatcher(m_folded, Qt::CaseInsensitive)
    , m_latin1Matcher(m_latin1Term ? m_folded.toLatin1() : QByteArray())
{
}

bool FoldedTerm::isFoundIn(const QString &field, const QString *foldedField) const
{
    if (foldedField)
        return m_matcher.indexIn(*foldedField) >= 0;
    // An ASCII field folds to its lower case; only an ASCII term can be in it.
    return m_asciiTerm && m_asciiMatcher.indexIn(field) >= 0;
}

bool FoldedTerm::isFoundInFolded(QLatin1StringView foldedField) const
{
    // A term with a character beyond Latin-1 is in no Latin-1 field.
    return m_latin1Term && m_latin1Matcher.indexIn(foldedField.data(), foldedField.size()) >= 0;
}

bool FoldedTerm::isFoundInFolded(QStringView foldedField) const
{
    return m_matcher.indexIn(foldedField) >= 0;
}
