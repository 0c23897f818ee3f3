/*
 * Checks how stored integers map onto MultipleChoiseType: 0, 1 and 2 give separator, bulletedList
 * and dashedList with their display titles, 3 and -1 give no value, and allCases returns the three
 * in stored order.
 */
#include "fillin/MultipleChoiseType.h"

#include <gtest/gtest.h>

namespace {

TEST(MultipleChoiseTypeTest, StoredValuesNameTheThreeStylesAndNothingElse)
{
    struct Case {
        qint64 stored;
        std::optional<MultipleChoiseType> type;
        QString title;
    };
    const QList<Case> cases{
        {0, MultipleChoiseType::separator, QStringLiteral("Custom Separator")},
        {1, MultipleChoiseType::bulletedList, QStringLiteral("\u2022 Bulleted List")},
        {2, MultipleChoiseType::dashedList, QStringLiteral("- Dashed List")},
        {3, std::nullopt, {}},
        {-1, std::nullopt, {}},
    };
    // A title is checked only for rows that map to a type, and streaming the stored value names
    // the failing row.
    for (const Case &c : cases) {
        EXPECT_EQ(MultipleChoiseTypes::fromRawValue(c.stored), c.type) << c.stored;
        if (c.type) {
            EXPECT_EQ(MultipleChoiseTypes::title(*c.type), c.title);
        }
    }
    EXPECT_EQ(MultipleChoiseTypes::allCases(),
              (QList{MultipleChoiseType::separator, MultipleChoiseType::bulletedList, MultipleChoiseType::dashedList}));
}

} // namespace
