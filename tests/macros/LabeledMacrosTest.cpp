/*
 * Checks the shared MacroInterpreter's work across all snippets. It covers grouping macros by
 * label with counts and owning snippets, summing counts over kinds, listing macro strings with
 * previews, merging the argument values of a label, and rewriting labelled macros in every
 * snippet. SetUp installs a fresh FakeMacroSnippetStore, so each test adds its snippets and then
 * queries the interpreter. Trashed and public-folder snippets are expected to be left out of every
 * scan.
 */
#include "FakeMacroSnippetStore.h"
#include "Printers.h"
#include "macros/MacroInterpreter.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Builds a text field macro string: field("Name", "1") gives
// "%textfield:name=Name:default=1:textfield%", and an empty default still writes "default=".
QString field(const QString &label, const QString &defaultText = {})
{
    return QStringLiteral("%textfield:name=%1:default=%2:textfield%").arg(label, defaultText);
}

class LabeledMacrosTest : public IsolatedTest
{
protected:
    // The base SetUp runs first, then a new store replaces any earlier one in the registry, so
    // each test starts empty.
    void SetUp() override
    {
        IsolatedTest::SetUp();
        store = FakeMacroSnippetStore::install();
    }

    // Reads the snippets of the store installed in SetUp.
    const MacroInterpreter &interpreter() { return MacroInterpreter::shared(); }
    std::shared_ptr<FakeMacroSnippetStore> store;
};

TEST_F(LabeledMacrosTest, groupsMacrosByLabelOutsideTrashAndPublicFolders)
{
    const auto first = store->add(QStringLiteral("a"), field("Name", "1"));
    const auto second = store->add(QStringLiteral("b"), field("Name", "2") + QStringLiteral(" ") + field("Company"));
    // Snippet c holds a text field with an empty label, which is not listed, and an options macro
    // named Name, which counts only under options.
    store->add(QStringLiteral("c"), field("") + QStringLiteral("%options:name=Name:options%"));
    store->add(QStringLiteral("p"), field("Public"))->inPublicFolder = true;
    store->add(QStringLiteral("t"), field("Trashed"))->trashed = true;

    const QList<LabeledMacro> labeled = interpreter().labeledMacros(MacroType::textField);
    ASSERT_EQ(labeled.size(), 2);
    // Labels come sorted, Company before Name; Name counts the fields of a and b, and its
    // macroString is the one from a, the first snippet added.
    EXPECT_EQ(labeled[0].label, QStringLiteral("Company"));
    EXPECT_EQ(labeled[0].numberOfMacrosWithSameLabel, 1);
    EXPECT_EQ(labeled[1].label, QStringLiteral("Name"));
    EXPECT_EQ(labeled[1].numberOfMacrosWithSameLabel, 2);
    EXPECT_EQ(labeled[1].snippets, (QSet<QString>{first->uuid(), second->uuid()}));
    EXPECT_EQ(labeled[1].macroString, field("Name", "1"));
    EXPECT_EQ(second->cachedMacroStrings.size(), 2) << "the scan leaves the macro strings in the snippet";

    EXPECT_EQ(interpreter().firstMacroString(QStringLiteral("Name"), MacroType::textField), field("Name", "1"));
    // The public snippet is not scanned, so its label is not found.
    EXPECT_EQ(interpreter().firstMacroString(QStringLiteral("Public"), MacroType::textField), std::nullopt);
}

// The sidebar's count of labelled macros: every kind's labels from one reading.
TEST_F(LabeledMacrosTest, theCountOfSeveralKindsIsTheSumOfTheirLists)
{
    store->add(QStringLiteral("a"), field("Name") + field("Name") + QStringLiteral("%options:name=Size:options%"));
    store->add(QStringLiteral("b"), field("Company") + QStringLiteral("%options:name=Name:options%") + field(""));
    store->add(QStringLiteral("t"), field("Trashed"))->trashed = true;
    // Only text fields and options occur: text-field labels Name and Company (the empty one is not
    // listed), options labels Size and Name, and none for date, giving 4.
    const QList<MacroType> kinds{MacroType::date, MacroType::textField, MacroType::options};
    qsizetype listed = 0;
    for (const MacroType kind : kinds)
        listed += interpreter().labeledMacros(kind).size();
    EXPECT_EQ(listed, 4);
    // One call over several kinds must equal the sum of the separate lists.
    EXPECT_EQ(interpreter().numberOfLabeledMacros(kinds), listed);
}

TEST_F(LabeledMacrosTest, twoMacrosWithOneLabelInOneSnippetCountTwice)
{
    store->add(QStringLiteral("a"), field("Name") + field("Name"));
    const QList<LabeledMacro> labeled = interpreter().labeledMacros(MacroType::textField);
    ASSERT_EQ(labeled.size(), 1);
    // The count is per macro, so two fields in one snippet give 2, while snippets holds that one
    // uuid.
    EXPECT_EQ(labeled[0].numberOfMacrosWithSameLabel, 2);
    EXPECT_EQ(labeled[0].snippets.size(), 1);
}

TEST_F(LabeledMacrosTest, listsMacroStringsWithPreviews)
{
    store->add(QStringLiteral("a"), field("Zeta") + field("Alpha") + QStringLiteral("%clipboard%"));
    store->add(QStringLiteral("b"), field("Alpha") + field(""));
    // The clipboard macro gets no entry.
    EXPECT_TRUE(interpreter().allMacroStrings(MacroType::clipboard, false, false).isEmpty());
    // The text fields are Zeta, Alpha, Alpha and one with an empty label, 4 in all; each flag set
    // here drops one of them.
    EXPECT_EQ(interpreter().allMacroStrings(MacroType::textField, false, false).size(), 4);
    EXPECT_EQ(interpreter().allMacroStrings(MacroType::textField, false, true).size(), 3);
    EXPECT_EQ(interpreter().allMacroStrings(MacroType::textField, true, true).size(), 2);

    // With only the first flag, the previews keep one Alpha and the unlabelled field, shown as
    // Text, sorted by preview; each pair is the preview, then the macro string.
    const auto previews = interpreter().macroStringsWithPreviews(MacroType::textField, true, false);
    ASSERT_EQ(previews.size(), 3);
    EXPECT_EQ(previews[0].first, QStringLiteral("Alpha"));
    EXPECT_EQ(previews[1].first, QStringLiteral("Text"));
    EXPECT_EQ(previews[2], std::make_pair(QStringLiteral("Zeta"), field("Zeta")));
}

TEST_F(LabeledMacrosTest, argumentValuesOfALabel)
{
    // Asking for nameX returns the numbered name arguments; name1 is left out because its value is
    // empty.
    store->add(QStringLiteral("a"), QStringLiteral("%options:name=Size:default=1:name0=S:name1=:name2=L:options%"));
    const QHash<QString, QString> values = interpreter().labeledMacroArgumentValues(
        {QStringLiteral("default"), QStringLiteral("nameX")}, QStringLiteral("Size"), MacroType::options);
    EXPECT_EQ(values, (QHash<QString, QString>{{"default", "1"}, {"name0", "S"}, {"name2", "L"}}));

    // A second Size macro: its values replace earlier ones key by key, so name0 becomes XS while
    // name2 survives from the first macro.
    store->add(QStringLiteral("b"), QStringLiteral("%options:name=Size:name0=XS:options%"));
    const QHash<QString, QString> later = interpreter().labeledMacroArgumentValues(
        {QStringLiteral("default"), QStringLiteral("nameX")}, QStringLiteral("Size"), MacroType::options);
    EXPECT_EQ(later, (QHash<QString, QString>{{"name0", "XS"}, {"name2", "L"}}))
        << "a later macro without default removes it";
}

TEST_F(LabeledMacrosTest, replacesTheMacrosOfALabelInEverySnippet)
{
    const auto a = store->add(QStringLiteral("a"), QStringLiteral("Hi ") + field("Name", "x") + QStringLiteral("!"));
    const auto b = store->add(QStringLiteral("b"), field("Other"));
    const auto c = store->add(QStringLiteral("c"), field("Name", "y") + QStringLiteral(" and ") + field("Name", "z"));
    const QString replacement = field("Name", "new");

    // Selected by label: every Name field in a and c becomes the replacement, and each touched
    // snippet is stored once.
    interpreter().replaceLabeledMacroInAllSnippets(replacement, MacroType::textField, QStringLiteral("Name"),
                                                   std::nullopt);
    EXPECT_EQ(a->plainText(), QStringLiteral("Hi ") + replacement + QStringLiteral("!"));
    EXPECT_EQ(c->plainText(), replacement + QStringLiteral(" and ") + replacement);
    EXPECT_EQ(a->timesStored, 1);
    EXPECT_EQ(b->timesStored, 0) << "snippets without the label are untouched";

    // Selected by macro string instead: only fields equal to field("Other") are replaced.
    interpreter().replaceLabeledMacroInAllSnippets(field("Other", "o"), MacroType::textField, std::nullopt,
                                                   field("Other"));
    EXPECT_EQ(b->plainText(), field("Other", "o"));

    ::testing::internal::CaptureStderr();
    // With neither a label nor a macro string, the call logs the expected error tag to stderr and
    // stores nothing, so b's count stays 1.
    interpreter().replaceLabeledMacroInAllSnippets(field("X"), MacroType::textField, std::nullopt, std::nullopt);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("ERROR: #rjscdlll"), std::string::npos);
    EXPECT_EQ(b->timesStored, 1);
}

} // namespace
