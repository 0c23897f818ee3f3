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

} // namespace
