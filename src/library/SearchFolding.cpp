#include "library/SearchFolding.h"

#include "store/CaseFoldedFields.h"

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

// What each byte of a case-folded Latin-1 text folds to, when it folds to
// one Latin-1 character (every one but ¼, ½ and ¾).
struct CaseFoldedLatin1Folds {
    std::array<uchar, 256> byte{};
    std::array<CaseFoldedLatin1, 256> kind{};
};

const CaseFoldedLatin1Folds &caseFoldedLatin1Folds()
{
    static const CaseFoldedLatin1Folds folds = [] {
        CaseFoldedLatin1Folds made;
        for (int code = 0; code < 256; ++code) {
            const QString &fold = latin1Folds()[size_t(code)];
            const bool oneByte = fold.size() == 1 && fold.at(0).unicode() < 0x100;
            made.byte[size_t(code)] = oneByte ? uchar(fold.at(0).unicode()) : uchar(code);
            made.kind[size_t(code)] = !oneByte           ? CaseFoldedLatin1::foldsLonger
                : fold.at(0).unicode() == char16_t(code) ? CaseFoldedLatin1::foldedAlready
                                                         : CaseFoldedLatin1::foldsByteForByte;
        }
        return made;
    }();
    return folds;
}

// The same folds over the bytes a case-folded field can hold: a byte that
// case folding changes (a capital) is in no such field, and so is taken as
// it is, lest it hide that its fold (the small letter) has one source alone.
const RareByteSearch::Folds &caseFoldedFieldFolds()
{
    static const RareByteSearch::Folds folds = [] {
        RareByteSearch::Folds made;
        for (size_t code = 0; code < 256; ++code)
            made[code] = foldedCase(char16_t(code)) == code ? caseFoldedLatin1Folds().byte[code] : uchar(code);
        return made;
    }();
    return folds;
}

} // namespace

CaseFoldedLatin1 howCaseFoldedLatin1Folds(QByteArrayView caseFolded)
{
    const CaseFoldedLatin1Folds &folds = caseFoldedLatin1Folds();
    CaseFoldedLatin1 found = CaseFoldedLatin1::foldedAlready;
    for (const char byte : caseFolded)
        found = std::max(found, folds.kind[uchar(byte)]);
    return found;
}

QString foldCaseFoldedLatin1(QLatin1StringView caseFolded)
{
    const CaseFoldedLatin1Folds &folds = caseFoldedLatin1Folds();
    QByteArray folded(caseFolded.size(), Qt::Uninitialized);
    std::transform(caseFolded.data(), caseFolded.data() + caseFolded.size(), folded.begin(),
                   [&folds](char byte) { return char(folds.byte[uchar(byte)]); });
    return QString::fromLatin1(folded);
}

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
    , m_latin1Folded(m_latin1Term ? m_folded.toLatin1() : QByteArray())
    , m_latin1Matcher(m_latin1Folded)
    , m_rareByteSearch(m_latin1Folded, &caseFoldedFieldFolds())
{
    // Horspool's table, over the field's bytes as they fold; a byte that
    // folds to the term's last character is marked 0, as a place to compare.
    const qsizetype length = m_latin1Folded.size();
    const auto shiftTo
        = [length](qsizetype position) { return uchar(std::min<qsizetype>(length - 1 - position, 255)); };
    std::array<uchar, 256> skipByFolded;
    skipByFolded.fill(uchar(std::min<qsizetype>(length, 255)));
    for (qsizetype i = 0; i + 1 < length; ++i)
        skipByFolded[uchar(m_latin1Folded.at(i))] = shiftTo(i);
    if (length > 0) {
        const uchar last = uchar(m_latin1Folded.at(length - 1));
        m_caseFoldedShiftAfterLast = skipByFolded[last];
        skipByFolded[last] = 0;
    }
    const CaseFoldedLatin1Folds &folds = caseFoldedLatin1Folds();
    for (size_t byte = 0; byte < 256; ++byte)
        m_caseFoldedSkips[byte] = skipByFolded[folds.byte[byte]];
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
    if (!m_latin1Term)
        return false;
    // A folded field's bytes fold to themselves: the case-folded fields' search finds the same.
    if (m_rareByteSearch.usable())
        return m_rareByteSearch.isIn(foldedField.data(), foldedField.size());
    return m_latin1Matcher.indexIn(foldedField.data(), foldedField.size()) >= 0;
}

bool FoldedTerm::isFoundInFolded(QStringView foldedField) const
{
    return m_matcher.indexIn(foldedField) >= 0;
}

bool FoldedTerm::isFoundInCaseFolded(QLatin1StringView caseFoldedField) const
{
    // A term with a character beyond Latin-1 is in no Latin-1 field.
    if (!m_latin1Term)
        return false;
    const qsizetype length = m_latin1Folded.size();
    if (length == 0)
        return true;
    if (caseFoldedField.size() < length)
        return false;
    if (m_rareByteSearch.usable())
        return m_rareByteSearch.isIn(caseFoldedField.data(), caseFoldedField.size());
    const uchar *fold = caseFoldedLatin1Folds().byte.data();
    const uchar *skips = m_caseFoldedSkips.data();
    const auto *term = reinterpret_cast<const uchar *>(m_latin1Folded.constData());
    const qsizetype last = length - 1;
    const auto *at = reinterpret_cast<const uchar *>(caseFoldedField.data()) + last;
    const auto *end = reinterpret_cast<const uchar *>(caseFoldedField.data()) + caseFoldedField.size();
    while (at < end) {
        qsizetype skip = skips[*at];
        if (skip == 0) {
            qsizetype matched = 1;
            while (matched < length && fold[at[-matched]] == term[last - matched])
                ++matched;
            if (matched == length)
                return true;
            skip = m_caseFoldedShiftAfterLast;
        }
        if (end - at <= skip)
            break;
        at += skip;
    }
    return false;
}
