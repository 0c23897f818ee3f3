#include "library/SearchFolding.h"

#include "store/CaseFoldedFields.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FoldCase {
    const char *typed;
    const char *stored;
    bool found;
};

class SearchFoldingTest : public ::testing::TestWithParam<FoldCase>
{};

TEST_P(SearchFoldingTest, FindsAcrossCaseAndDiacritics)
{
    const FoldCase &test = GetParam();
    const QString stored = QString::fromUtf8(test.stored);
    const FoldedTerm term(QString::fromUtf8(test.typed));
    const QString folded = foldForSearch(stored);
    EXPECT_EQ(term.isFoundIn(stored, isAscii(stored) ? nullptr : &folded), test.found)
        << test.typed << " in " << test.stored;
}

INSTANTIATE_TEST_SUITE_P(Scripts, SearchFoldingTest,
                         ::testing::Values(FoldCase{"cafe", "Café au lait", true}, FoldCase{"CAFÉ", "my cafe", true},
                                           FoldCase{"ελλαδα", "Ελλάδα", true}, FoldCase{"ΕΛΛΆΔΑ", "η ελλαδα", true},
                                           FoldCase{"pho", "Phở bò", true}, FoldCase{"ёлка", "ЕЛКА", true},
                                           FoldCase{"שלום", "שָׁלוֹם עולם", true}, FoldCase{"東京", "東京タワー", true},
                                           FoldCase{"file", "ﬁle name", true}, FoldCase{"naïve", "NAIVE", true},
                                           FoldCase{"ü", "Uber", true}, FoldCase{"ü", "plain text", false},
                                           FoldCase{"cafe", "caf", false}, FoldCase{"two words", "two  words", false},
                                           FoldCase{" lead", "lead at start", false}),
                         [](const ::testing::TestParamInfo<FoldCase> &foldCase) {
                             return "case" + std::to_string(foldCase.index);
                         });

TEST(SearchFolding, AsciiFoldsToLowerCaseOnly)
{
    EXPECT_EQ(foldForSearch(QStringLiteral("Hello World")), QStringLiteral("hello world"));
    EXPECT_EQ(foldForSearch(QStringLiteral("Ünïcödé")), QStringLiteral("unicode"));
}

// Latin-1 texts fold through a table of their characters: the same as the
// full folding, which a character beyond Latin-1 ("Ā", folded "a") brings in.
TEST(SearchFolding, Latin1FoldsAsTheFullFolding)
{
    const QString beyond = QString::fromUtf8("Ā");
    QString every;
    for (char16_t code = 1; code < 0x100; ++code) {
        const QString text = QStringLiteral("x") + QChar(code) + QStringLiteral("Y");
        EXPECT_EQ(foldForSearch(text) + QLatin1Char('a'), foldForSearch(text + beyond)) << int(code);
        every += QChar(code);
    }
    EXPECT_EQ(foldForSearch(every) + QLatin1Char('a'), foldForSearch(every + beyond));
    EXPECT_EQ(foldForSearch(QString::fromUtf8("Département ½ ÆSIR")), QString::fromUtf8("departement 1⁄2 æsir"));
}

// A text kept with its case alone folded, as the tray menu keeps it, is
// searched with its diacritics folded byte by byte as it is compared: it
// finds what its fully folded copy finds, for every Latin-1 character beside
// every other and every term of one or two characters, wherever they lie.
TEST(SearchFolding, ACaseFoldedTextFindsWhatItsFoldedCopyFinds)
{
    QList<QString> terms;
    for (char16_t code = 1; code < 0x100; ++code) {
        terms.append(QString(QChar(code)));
        terms.append(QChar(code) + QStringLiteral("Y"));
        terms.append(QStringLiteral("x") + QChar(code));
    }
    terms << QString() << QStringLiteral("xy") << QStringLiteral("Ā") << QString::fromUtf8("½") << QStringLiteral("ss")
          << QString::fromUtf8("ﬁ") << QString::fromUtf8("ÉTÉ") << QString::fromUtf8("ete");
    QList<FoldedTerm> folded;
    for (const QString &term : std::as_const(terms))
        folded.append(FoldedTerm(term));
    int compared = 0;
    for (char16_t code = 1; code < 0x100; ++code) {
        for (const QString &text : {QStringLiteral("x") + QChar(code) + QStringLiteral("Y"), QString(QChar(code)),
                                    QString::fromUtf8("Été à Straße ") + QChar(code) + QString::fromUtf8("ÿ")}) {
            const CaseFoldedFields caseFolded = CaseFoldedFields::of(QString(), QString(), text);
            if (!caseFolded.foldedLatin1 || howCaseFoldedLatin1Folds(caseFolded.bytes) == CaseFoldedLatin1::foldsLonger)
                continue;
            const QLatin1StringView kept(caseFolded.bytes);
            EXPECT_EQ(foldCaseFoldedLatin1(kept), foldForSearch(text)) << int(code);
            for (qsizetype i = 0; i < terms.size(); ++i) {
                EXPECT_EQ(folded.at(i).isFoundInCaseFolded(kept),
                          foldForSearch(text).contains(foldForSearch(terms.at(i))))
                    << qPrintable(terms.at(i)) << " in " << qPrintable(text);
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 250 * 2 * terms.size()) << "nearly every Latin-1 character is kept so";
    // What is kept as it is folds already; a vulgar fraction folds into three characters.
    EXPECT_EQ(howCaseFoldedLatin1Folds("dear ana, thank you"), CaseFoldedLatin1::foldedAlready);
    EXPECT_EQ(howCaseFoldedLatin1Folds("département"), CaseFoldedLatin1::foldsByteForByte);
    EXPECT_EQ(howCaseFoldedLatin1Folds(QString::fromUtf8("½ été").toLatin1()), CaseFoldedLatin1::foldsLonger);
}

} // namespace
