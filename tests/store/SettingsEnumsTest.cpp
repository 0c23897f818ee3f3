/*
 * Checks the helpers for the settings enums: titles, descriptions, splitting of option sets and
 * member lists for SearchScopes and DelimiterKeys. It also checks raw-value lookup for the enums,
 * which must reject values that name no case. Sort descriptors must take their direction from the
 * shared controller, which is why that fixture derives from IsolatedTest.
 */
#include "store/SettingsEnums.h"

#include "store/SettingsController.h"
#include "support/TestEnvironment.h"

namespace {

// Zero and the combined value 6 both have the title "n/a". allMembers lists members as 1, 4, 2,
// unsorted, while elements splits 7 into ascending bits.
TEST(SettingsEnumsTest, searchScopeTitlesAndDescriptions)
{
    EXPECT_EQ(SearchScopes::titleOf(6), QStringLiteral("n/a"));
    EXPECT_EQ(SearchScopes::titleOf(0), QStringLiteral("n/a"));
    EXPECT_EQ(SearchScopes::titleOf(2), QStringLiteral("Abbreviation"));
    EXPECT_EQ(SearchScopes::description(1), QStringLiteral("<SearchScopes: name = Title>"));
    EXPECT_EQ(SearchScopes::allMembers(), (QList<qint64>{1, 4, 2}));
    EXPECT_EQ(SearchScopes::elements(7), (QList<qint64>{1, 2, 4}));
}

TEST(SettingsEnumsTest, delimiterCharactersTitlesAndChoices)
{
    EXPECT_EQ(DelimiterKeys::titleOf(4), QStringLiteral("Return"));
    EXPECT_EQ(DelimiterKeys::titleOf(16), QStringLiteral("#"));
    // The value 3 has no title of its own and returns the same fallback character that zero and
    // bit 31 give below.
    EXPECT_EQ(DelimiterKeys::titleOf(3), QString(QChar(0xF8FF)));
    EXPECT_EQ(DelimiterKeys::character(0), QChar(0xF8FF));
    EXPECT_EQ(DelimiterKeys::character(qint64(1) << 31), QChar(0xF8FF));
    EXPECT_EQ(DelimiterKeys::character(2097152), QChar(u'>'));
    EXPECT_EQ(DelimiterKeys::character(1073741824), QChar(u'\\'));
    EXPECT_EQ(DelimiterKeys::elements(7), (QList<qint64>{1, 2, 4}));
    EXPECT_TRUE(DelimiterKeys::elements(0).isEmpty());

    // 2097152 has a character but is left out of the 30 choices, which come in ascending order.
    const QList<qint64> choices = DelimiterKeys::allMembers();
    EXPECT_EQ(choices.size(), 30);
    EXPECT_FALSE(choices.contains(2097152)) << "\">\" is not offered";
    EXPECT_TRUE(std::is_sorted(choices.begin(), choices.end()));
}

// Raw values between the cases, such as 3, 4, 6, 7 and 9 for SnippetType, give nullopt, and sound
// names match case-sensitively.
TEST(SettingsEnumsTest, enumerationsMapOnlyTheirOwnRawValues)
{
    EXPECT_EQ(enumFromRawValue<SnippetType>(5), SnippetType::smart);
    EXPECT_EQ(enumFromRawValue<SnippetType>(8), SnippetType::code);
    for (qint64 raw : {3, 4, 6, 7, 9})
        EXPECT_EQ(enumFromRawValue<SnippetType>(raw), std::nullopt) << raw;
    EXPECT_EQ(enumFromRawValue<CaseSensitivityType>(2), CaseSensitivityType::AdaptSnippettoCaseOfAbbreviation);
    EXPECT_EQ(enumFromRawValue<CaseSensitivityType>(3), std::nullopt);
    EXPECT_EQ(enumFromRawValue<CategoryType>(-11), CategoryType::Examples);
    EXPECT_EQ(title(CategoryType::Macros), QStringLiteral("Labeled Macros"));
    EXPECT_EQ(caseName(CategoryType::AllSnippets), QStringLiteral("AllSnippets"));
    EXPECT_EQ(soundFromRawValue(QStringLiteral("SiFi")), SnippetExpansionSound::siFi);
    EXPECT_EQ(soundFromRawValue(QStringLiteral("sifi")), std::nullopt);
    EXPECT_EQ(title(AbbreviationTriggerType::lastSymbol), QStringLiteral("Last symbol of an abbreviation"));
    EXPECT_EQ(title(PreviewWindowPosition::centerOfScreen), QStringLiteral("Center of screen"));
    EXPECT_EQ(title(SnippetSortOption::useCount), QStringLiteral("Popularity"));
}

class SortDescriptorTest : public IsolatedTest
{};

// By default the direction is false. Once the shared setting is switched to ascending, the
// descriptors follow it.
TEST_F(SortDescriptorTest, followsTheSortDirectionSetting)
{
    EXPECT_EQ(sortDescriptors(SnippetSortOption::type), (QList<SortDescriptor>{{QStringLiteral("formatted"), false}}));
    SettingsController::shared().setAscendingSnippetSortation(true);
    EXPECT_EQ(sortDescriptors(SnippetSortOption::modificationDate),
              (QList<SortDescriptor>{{QStringLiteral("modifiedDate"), true}}));
}

} // namespace
