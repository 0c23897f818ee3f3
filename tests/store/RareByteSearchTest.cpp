#include "store/RareByteSearch.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

// Whether `text`, its bytes folded through `fold`, holds `term`: the search compared the plain way.
bool foundPlainly(const QByteArray &term, const QByteArray &text, const RareByteSearch::Folds &fold)
{
    QByteArray folded = text;
    for (char &byte : folded)
        byte = char(fold[uchar(byte)]);
    return folded.contains(term);
}

// Bytes as they are, or folded (an accented e and a capital E to e, as the
// main window's search folds them): the search by the rarest byte finds
// what the plain comparison finds, at a text's start and end, with the
// rare byte met in places where the term is not, and at every length.
TEST(RareByteSearchTest, FindsWhatThePlainComparisonFinds)
{
    RareByteSearch::Folds asTheyAre;
    for (size_t byte = 0; byte < 256; ++byte)
        asTheyAre[byte] = uchar(byte);
    RareByteSearch::Folds accentsFolded = asTheyAre;
    accentsFolded[0xe9] = 'e';
    accentsFolded[0xe8] = 'e';
    const QList<QByteArray> terms{"zebra", "regards", "e", "ez", "dep", "départ", "x y", "quagga", "z", "zz", "a"};
    const QList<QByteArray> texts{QByteArray(),
                                  "z",
                                  "zebra",
                                  "a zebra",
                                  "zebr",
                                  "ebra zebr zzebra",
                                  "kind regards",
                                  "regard s regards",
                                  "d\xe9partement",
                                  "dz ez \xe9z",
                                  "x yx y",
                                  "quaggaquagga"};
    int found = 0;
    for (const RareByteSearch::Folds *fold : {&asTheyAre, &accentsFolded}) {
        for (const QByteArray &term : terms) {
            const RareByteSearch search(term, fold == &asTheyAre ? nullptr : fold);
            // 'e' has a second source once accents fold: a term of e alone can't be looked for by it.
            if (!search.usable()) {
                EXPECT_TRUE(fold == &accentsFolded && term.count('e') == term.size()) << term.constData();
                continue;
            }
            for (const QByteArray &text : texts) {
                const bool expected = foundPlainly(term, text, *fold);
                EXPECT_EQ(search.isIn(text.constData(), text.size()), expected)
                    << term.constData() << " in " << text.constData();
                found += expected;
            }
        }
    }
    EXPECT_GT(found, 15);
    EXPECT_FALSE(RareByteSearch(QByteArray(), nullptr).usable());
}

} // namespace
