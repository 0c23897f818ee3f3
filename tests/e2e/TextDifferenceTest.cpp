// The counts that the typing tests report when a target's text is not the
// expected one: they must tell lost keys from stray ones and from keys that
// came out in the wrong order.
#include "support/TextDifference.h"

#include <gtest/gtest.h>

namespace {

struct DifferenceCase {
    const char *name;
    const char *expected;
    const char *actual;
    TextDifference difference;
};

class TextDifferenceTest : public ::testing::TestWithParam<DifferenceCase>
{};

TEST_P(TextDifferenceTest, countsMissingExtraAndMisplacedCharacters)
{
    const DifferenceCase &example = GetParam();
    const TextDifference difference
        = textDifference(QString::fromUtf8(example.expected), QString::fromUtf8(example.actual));
    EXPECT_EQ(difference.missing, example.difference.missing);
    EXPECT_EQ(difference.extra, example.difference.extra);
    EXPECT_EQ(difference.misplaced, example.difference.misplaced);
    EXPECT_EQ(difference.firstDifference, example.difference.firstDifference);
}

// 40 characters between the place a key belongs and where it came out: too far to count as misplaced.
const char *const kFarApartExpected = "qabcdefghijklmnopqrstuvwxyzabcdefghijklmn";
const char *const kFarApartActual = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnq";

INSTANTIATE_TEST_SUITE_P(
    Cases, TextDifferenceTest,
    ::testing::Values(DifferenceCase{"equal", "Thank you ok ", "Thank you ok ", {0, 0, 0, -1}},
                      DifferenceCase{"bothEmpty", "", "", {0, 0, 0, -1}},
                      DifferenceCase{"nothingArrived", "thx ab", "", {6, 0, 0, 0}},
                      DifferenceCase{"lostKeys", "Thank you abcdef ", "Thank you bcdf ", {2, 0, 0, 10}},
                      DifferenceCase{"doubledKeys", "Thank you aadr ", "Thank you aaadr  ", {0, 2, 0, 12}},
                      DifferenceCase{"wrongCase", "more thx HI there", "more thx Hi there", {1, 1, 0, 10}},
                      DifferenceCase{"swappedKeys", "ok Thank you ab ", "ok Thank youa b ", {0, 0, 1, 12}},
                      DifferenceCase{"delimiterBehindTheNextSnippet",
                                     "Thank you Storgata 1, Oslo ",
                                     "Thank youStorgata 1, Oslo  ",
                                     {0, 0, 1, 9}},
                      DifferenceCase{"farApart", kFarApartExpected, kFarApartActual, {1, 1, 0, 0}},
                      DifferenceCase{"lostAndStrayTogether", "zq AND more", "zq Kind regards  AND mre", {1, 14, 0, 3}}),
    [](const ::testing::TestParamInfo<DifferenceCase> &example) { return std::string(example.param.name); });

} // namespace
