#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>

// Looks for a term of bytes in many short texts by the term's rarest byte:
// memchr runs over the text to each place of that byte, and only there is
// the whole term compared. The texts' bytes may be folded as they are
// compared (`fold`, a byte for each byte, as the main window's search folds
// diacritics); the rare byte is then one that no other byte folds to, so
// that memchr finds every place the term can start from. A term without such
// a byte can't be looked for this way (usable() is false).
class RareByteSearch
{
public:
    using Folds = std::array<uchar, 256>;

    RareByteSearch() = default;
    // `fold`: null for bytes compared as they are; else it must outlive this.
    RareByteSearch(QByteArrayView term, const Folds *fold);

    bool usable() const { return m_anchor >= 0; }
    // Whether `text` holds the term (usable() only).
    bool isIn(const char *text, qsizetype size) const;

private:
    QByteArray m_term;
    const Folds *m_fold = nullptr;
    // Where the rare byte is in the term, or -1 for none.
    qsizetype m_anchor = -1;
};
