/*
 * Checks the MacroTypes and SpecialKeyMacroValues tables: stored names and their round trip, the
 * order of the insert menu with its digit shortcuts, default templates, titles and the labels of
 * named keys.
 */
#include "macros/MacroType.h"

#include <gtest/gtest.h>

namespace {

TEST(MacroTypeTest, storedNamesAreCaseSensitive)
{
    // Stored names differ from the enum names, as "specialKey" for key, and must match case
    // exactly.
    EXPECT_EQ(MacroTypes::fromRawValue(u"specialKey"), MacroType::key);
    EXPECT_EQ(MacroTypes::fromRawValue(u"textfield"), MacroType::textField);
    EXPECT_EQ(MacroTypes::fromRawValue(u"key"), std::nullopt);
    EXPECT_EQ(MacroTypes::fromRawValue(u"textField"), std::nullopt);
    // Every type in declaration order survives rawValue followed by fromRawValue.
    for (MacroType type : MacroTypes::declarationOrder)
        EXPECT_EQ(MacroTypes::fromRawValue(MacroTypes::rawValue(type)), type);
}

TEST(MacroTypeTest, insertMenuListsDateFirstAndSelectionLastWithDigitShortcuts)
{
    const QList<MacroType> &cases = MacroTypes::allCases();
    ASSERT_EQ(cases.size(), 8);
    EXPECT_EQ(cases.first(), MacroType::date);
    EXPECT_EQ(cases.last(), MacroType::selection);
    // The i-th entry gets Ctrl plus digit i + 1, so the eight entries take Ctrl+1 to Ctrl+8.
    for (int i = 0; i < cases.size(); ++i)
        EXPECT_EQ(MacroTypes::keyboardShortcut(cases[i]), QKeySequence(QStringLiteral("Ctrl+%1").arg(i + 1)));
}

TEST(MacroTypeTest, templatesTitlesAndNamedKeys)
{
    EXPECT_EQ(MacroTypes::defaultTemplate(MacroType::key), QStringLiteral("%specialKey:value=return:specialKey%"));
    EXPECT_EQ(MacroTypes::title(MacroType::textField), QStringLiteral("Text"));
    EXPECT_EQ(SpecialKeyMacroValues::fromRawValue(u"space"), SpecialKeyMacroValue::space);
    EXPECT_EQ(SpecialKeyMacroValues::fromRawValue(u"enter"), std::nullopt);
    EXPECT_EQ(SpecialKeyMacroValues::displayLabel(SpecialKeyMacroValue::return_), QStringLiteral("⏎ (Return)"));
    // Ten named keys, with backspace the first in the list.
    EXPECT_EQ(SpecialKeyMacroValues::allCases().size(), 10);
    EXPECT_EQ(SpecialKeyMacroValues::rawValue(SpecialKeyMacroValues::allCases().first()), QStringLiteral("backspace"));
}

} // namespace
