/*
 * Checks the one-line preview that MacroInterpreter::shared().previewString gives for each kind of
 * macro, row by row, and that keepLabeledMacroStrings filters a list only when asked to. Each case
 * runs in an isolated environment with a fake snippet store holding one snippet and with a
 * FixedDates member that lives as long as the test, and the date row expects one fixed short date.
 * Labels, snippet titles and key names are what the rows show in place of raw macro text.
 */
#include "CaseName.h"
#include "FakeMacroSnippetStore.h"
#include "FixedDates.h"
#include "Printers.h"
#include "macros/MacroInterpreter.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

struct PreviewCase {
    const char *name;
    QString macro;
    QString expected;
};

class MacroPreviewTest : public IsolatedTest, public ::testing::WithParamInterface<PreviewCase>
{
protected:
    void SetUp() override
    {
        // The base setup runs first, so the fake store is installed into the isolated environment
        // it prepares.
        IsolatedTest::SetUp();
        // The snippet-title row expects this title for "sig"; the abbreviation "nope" is never
        // added, so that row reports not found.
        FakeMacroSnippetStore::install()->add(QStringLiteral("sig"), QStringLiteral("Regards"), SnippetType::plainText,
                                              QStringLiteral("Signature"));
    }

    // Built with the fixture before SetUp and destroyed only after the test, so it spans the whole
    // preview call.
    FixedDates dates;
};

TEST_P(MacroPreviewTest, previewsTheMacro)
{
    EXPECT_EQ(MacroInterpreter::shared().previewString(GetParam().macro), GetParam().expected);
}

// A label beats the kind's title: a named text field or date previews as its name, an unnamed one
// as "Text" or "Options". Key macros fall back to "Key" when the value is not a known name, the
// code is not a number, or modFlags is negative; readable codes with modifiers render as a key
// combination.
INSTANTIATE_TEST_SUITE_P(
    Previews, MacroPreviewTest,
    ::testing::Values(
        PreviewCase{"labelled text field", QStringLiteral("%textfield:name=Customer:default=:textfield%"),
                    QStringLiteral("Customer")},
        PreviewCase{"text field without label", QStringLiteral("%textfield:name=:default=abc:textfield%"),
                    QStringLiteral("Text")},
        PreviewCase{"options without label",
                    QStringLiteral("%options:name=:default=0:name0=option 1:name1=option 2:options%"),
                    QStringLiteral("Options")},
        PreviewCase{"date is tomorrow's date",
                    QStringLiteral("%date:dateLength=short:timeLength=none:math=1:mathType=days:date%"),
                    QStringLiteral("1/9/25")},
        PreviewCase{"labelled date",
                    QStringLiteral("%date:name=Due:dateLength=short:timeLength=none:math=1:mathType=days:date%"),
                    QStringLiteral("Due")},
        PreviewCase{"snippet not set", QStringLiteral("%snippet:abbreviation=:snippet%"),
                    QStringLiteral("Snippet not set")},
        PreviewCase{"snippet not found", QStringLiteral("%snippet:abbreviation=nope:snippet%"),
                    QStringLiteral("Snippet not found")},
        PreviewCase{"snippet title", QStringLiteral("%snippet:abbreviation=sig:snippet%"), QStringLiteral("Signature")},
        PreviewCase{"clipboard", QStringLiteral("%clipboard%"), QStringLiteral("Clipboard")},
        PreviewCase{"selection short form", QStringLiteral("%selection%"), QStringLiteral("Selection")},
        PreviewCase{"cursor", QStringLiteral("%cursor%"), QStringLiteral("Cursor")},
        PreviewCase{"named key", QStringLiteral("%specialKey:value=tab:specialKey%"), QStringLiteral("⇥ (Tab)")},
        PreviewCase{"unknown named key", QStringLiteral("%specialKey:value=enter:specialKey%"), QStringLiteral("Key")},
        PreviewCase{"unreadable key combination", QStringLiteral("%specialKey:code=x:specialKey%"),
                    QStringLiteral("Key")},
        PreviewCase{"key combination", QStringLiteral("%specialKey:code=0:modFlags=1179648:specialKey%"),
                    QStringLiteral("Ctrl+Shift+A")},
        PreviewCase{"return with option", QStringLiteral("%specialKey:code=36:modFlags=524288:specialKey%"),
                    QStringLiteral("Alt+Return")},
        PreviewCase{"negative modifier flags", QStringLiteral("%specialKey:code=0:modFlags=-1:specialKey%"),
                    QStringLiteral("Key")}),
    CaseName());

TEST(KeepLabeledMacroStringsTest, keepsOnlyLabelledMacros)
{
    QStringList macros{QStringLiteral("%textfield:name=A:default=:textfield%"),
                       QStringLiteral("%textfield:name=:default=B:textfield%"), QStringLiteral("%cursor%")};
    QStringList unchanged = macros;
    // With false the list is left as it was, the unnamed field and the cursor macro included.
    MacroInterpreter::shared().keepLabeledMacroStrings(false, unchanged);
    EXPECT_EQ(unchanged, macros);
    // With true only macros with a non-empty name remain, so the unnamed field and "%cursor%",
    // which has no name argument, are dropped.
    MacroInterpreter::shared().keepLabeledMacroStrings(true, macros);
    EXPECT_EQ(macros, QStringList{QStringLiteral("%textfield:name=A:default=:textfield%")});
}

} // namespace
