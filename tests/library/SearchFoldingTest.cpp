#include "library/SearchFolding.h"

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

} // namespace
