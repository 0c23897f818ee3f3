/*
 * Tests the store's abbreviation handling through the persistence controller: finding the snippet
 * a typed abbreviation expands, validating a new abbreviation, the prefix conflict check, and the
 * folded index behind them. Each test makes snippets with makeSnippet or straight in the context.
 * It then asks controller() and compares the returned Snippet pointer, message or index list with
 * what the setup implies. Lookups fold case and treat canonically equal forms as equal. Validation
 * compares exactly and counts only live, non-public holders. The conflict check reads the shared
 * trigger setting, so its answer changes once setAbbreviationsTriggerType is called.
 */
#include "StoreTestSupport.h"
#include "store/AbbreviationIndex.h"
#include "store/Category.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/SettingsController.h"
#include "store/Snippet.h"

#include <QFile>

#include <map>
#include <set>

namespace {

// Case rules passed as makeSnippet's second argument, as named in the lookup table below.
constexpr int kCaseSensitive = 0;
constexpr int kIgnoreCase = 1;
constexpr int kAdapt = 2;

class AbbreviationTest : public StoreTest
{};

// One lookup scenario: the snippets are made in the listed order, the typed text is looked up, and
// the result must be the snippet at expected.
struct LookupCase {
    const char *name;
    std::vector<std::pair<const char *, int>> snippets; // abbreviation, case rule, in store order
    const char *typed;
    int expected; // index into snippets, -1 for none
};

TEST_F(AbbreviationTest, LookupAppliesTheCaseRulesAndTieBreaks)
{
    // In the first row the ignore-case "ty" comes first, yet typing "TY" picks index 1, so an
    // exact case-sensitive match beats an earlier folded one. In the fourth, adapt on an all-lower
    // "ty" is only kept until the case-sensitive "ty" at index 1 matches. The last rows show that
    // "café" and "cafe" differ, while e plus a combining accent equals the single é.
    const std::vector<LookupCase> cases{
        {"exact case-sensitive wins wherever it stands", {{"ty", kIgnoreCase}, {"TY", kCaseSensitive}}, "TY", 1},
        {"ignore-case match", {{"ty", kIgnoreCase}, {"TY", kCaseSensitive}}, "Ty", 0},
        {"adapt returns at once on a capital", {{"ty", kAdapt}, {"ty", kIgnoreCase}}, "Ty", 0},
        {"adapt on lower case only remembered", {{"ty", kAdapt}, {"ty", kCaseSensitive}}, "ty", 1},
        {"a later ignore-case match replaces adapt", {{"ty", kAdapt}, {"TY", kIgnoreCase}}, "ty", 1},
        {"the later of two ignore-case matches", {{"ab", kIgnoreCase}, {"AB", kIgnoreCase}}, "Ab", 1},
        {"case-sensitive mismatch", {{"TY", kCaseSensitive}}, "ty", -1},
        {"diacritics matter", {{"caf\u00e9", kIgnoreCase}}, "cafe", -1},
        {"canonically equal forms match", {{"cafe\u0301", kCaseSensitive}}, "caf\u00e9", 0},
        {"nothing", {{"xyz", kCaseSensitive}}, "abc", -1},
    };
    for (const LookupCase &testCase : cases) {
        // Each row needs a store holding only its own snippets, because expected indexes into
        // made, which lists this row's snippets alone.
        reopen();
        QFile::remove(storeFile());
        std::vector<Snippet *> made;
        for (const auto &[abbreviation, rule] : testCase.snippets)
            made.push_back(makeSnippet(QString::fromUtf8(abbreviation), rule));
        Snippet *found = controller().snippetForAbbreviation(QString::fromUtf8(testCase.typed));
        // -1 stands for no match, so the lookup must return nullptr.
        Snippet *expected = testCase.expected < 0 ? nullptr : made[size_t(testCase.expected)];
        EXPECT_EQ(found, expected) << testCase.name;
        controller().context()->hasChanges();
    }
}

// Eleven case-sensitive snippets alternate between "sIG" (even i) and "Sig" (odd i). All fold to
// the same key as "sig", but none matches it exactly, so a lookup that gave up after ten
// candidates would never reach the twelfth.
TEST_F(AbbreviationTest, EveryCandidateIsExaminedNotJustTen)
{
    // Twelve live abbreviations that fold alike: the exact one stands last.
    for (int i = 0; i < 11; ++i)
        makeSnippet(i % 2 ? QStringLiteral("Sig") : QStringLiteral("sIG"), kCaseSensitive);
    Snippet *exact = makeSnippet(QStringLiteral("sig"), kCaseSensitive);
    EXPECT_EQ(controller().snippetForAbbreviation(QStringLiteral("sig")), exact);
}

TEST_F(AbbreviationTest, TrashedSnippetsAreNeverFoundPublicOnesAre)
{
    Snippet *trashed = makeSnippet(QStringLiteral("old"));
    // Once trashed, the snippet is no longer found under its abbreviation.
    controller().moveToTrash({trashed});
    EXPECT_EQ(controller().snippetForAbbreviation(QStringLiteral("old")), nullptr);

    Snippet *shared = makeSnippet(QStringLiteral("pub"));
    Category *publicFolder = controller().newFolder({shared});
    // A snippet in a public folder still expands on lookup, unlike in validation below.
    publicFolder->setSourceTypePrimitive(SourceType::Public);
    EXPECT_EQ(controller().snippetForAbbreviation(QStringLiteral("pub")), shared);
}

TEST_F(AbbreviationTest, LookupFollowsAbbreviationChangesAndSurvivesReopen)
{
    Snippet *snippet = makeSnippet(QStringLiteral("one"));
    // The index follows setAbbreviation at once, before any save, so the old key stops finding the
    // snippet.
    snippet->setAbbreviation(QStringLiteral("two"));
    EXPECT_EQ(controller().snippetForAbbreviation(QStringLiteral("one")), nullptr);
    EXPECT_EQ(controller().snippetForAbbreviation(QStringLiteral("two")), snippet);
    ASSERT_TRUE(controller().save());
    reopen();
    // After the reopen the snippet is checked by its abbreviation rather than by pointer.
    Snippet *loaded = controller().snippetForAbbreviation(QStringLiteral("two"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->abbreviation(), QStringLiteral("two"));
}

TEST_F(AbbreviationTest, ValidationRefusesIllegalAndLongAbbreviations)
{
    const QString tooLong = QString(31, QLatin1Char('a'));
    EXPECT_EQ(controller().validateAbbreviation(QStringLiteral("a b"), nullptr),
              QStringLiteral("The abbreviation contains one or more illegal characters."));
    EXPECT_EQ(controller().validateAbbreviation(QStringLiteral("a\u00a0b"), nullptr),
              QStringLiteral("The abbreviation contains one or more illegal characters."));
    EXPECT_EQ(controller().validateAbbreviation(QStringLiteral("a") + QChar(0) + QStringLiteral("b"), nullptr),
              QStringLiteral("The abbreviation contains one or more illegal characters."));
    // A tab is accepted, though a space, a no-break space and NUL are refused.
    EXPECT_EQ(controller().validateAbbreviation(QStringLiteral("a\tb"), nullptr), std::nullopt);
    EXPECT_EQ(controller().validateAbbreviation(QString(30, QLatin1Char('a')), nullptr), std::nullopt);
    // Thirty is the longest accepted length. Length counts user-perceived characters: 29 'a's plus
    // a flag of two regional indicators is 33 UTF-16 units and 31 code points, yet the check below
    // accepts it as 30.
    EXPECT_EQ(controller().validateAbbreviation(tooLong, nullptr), QStringLiteral("The abbreviation is too long."));
    // With both faults present, the illegal-character message is given, so characters are checked
    // before length.
    EXPECT_EQ(controller().validateAbbreviation(tooLong + QStringLiteral(" "), nullptr),
              QStringLiteral("The abbreviation contains one or more illegal characters."));
    // A flag is one character.
    EXPECT_EQ(controller().validateAbbreviation(QString(29, QLatin1Char('a')) + QStringLiteral("\U0001F1E9\U0001F1EA"),
                                                nullptr),
              std::nullopt);
}

TEST_F(AbbreviationTest, ValidationSeesLiveHoldersBehindTrashedOnes)
{
    Snippet *trashedA = makeSnippet(QStringLiteral("dup"));
    Snippet *trashedB = makeSnippet(QStringLiteral("dup"));
    Snippet *live = makeSnippet(QStringLiteral("dup"));
    live->applyTitle(QStringLiteral("Live one"));
    // Two of the three holders go to the trash and the titled one stays live.
    controller().moveToTrash({trashedA, trashedB});

    const auto message = controller().validateAbbreviation(QStringLiteral("dup"), nullptr);
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(message->contains(QStringLiteral("Live one"))) << message->toStdString();
    // The validation call itself left the trashed holders with empty abbreviations.
    EXPECT_TRUE(trashedA->abbreviation().isEmpty()) << "trashed holders give the abbreviation up";
    EXPECT_TRUE(trashedB->abbreviation().isEmpty());
    // Passing live as the snippet being edited leaves it out of the holders, so its own
    // abbreviation is no conflict.
    EXPECT_EQ(controller().validateAbbreviation(QStringLiteral("dup"), live), std::nullopt);
    // "DUP" differs from "dup" exactly, so there is no conflict, even though lookup would fold the
    // two together.
    EXPECT_EQ(controller().validateAbbreviation(QStringLiteral("DUP"), nullptr), std::nullopt) << "exact comparison";
}

TEST_F(AbbreviationTest, ValidationIgnoresPublicHolders)
{
    Snippet *shared = makeSnippet(QStringLiteral("pub"));
    controller().newFolder({shared})->setSourceTypePrimitive(SourceType::Public);
    // A holder in a public folder is not counted as taking the abbreviation.
    EXPECT_EQ(controller().validateAbbreviation(QStringLiteral("pub"), nullptr), std::nullopt);
}

TEST_F(AbbreviationTest, ConflictCheckFindsShorterPrefixesUnderLastSymbolOnly)
{
    makeSnippet(QStringLiteral("t"));
    Snippet *ty = makeSnippet(QStringLiteral("ty"));
    // Under the default trigger, prefixes never conflict. The same question only gets an answer
    // after lastSymbol is set.
    EXPECT_EQ(controller().conflictingSnippets(QStringLiteral("tyx"), nullptr), std::nullopt) << "delimiter mode";
    SettingsController::shared().setAbbreviationsTriggerType(AbbreviationTriggerType::lastSymbol);
    EXPECT_EQ(controller().conflictingSnippets(QStringLiteral("tyx"), nullptr), QStringLiteral("t"));
    // "t" has no shorter holder, and the empty string has none at all.
    EXPECT_EQ(controller().conflictingSnippets(QStringLiteral("t"), nullptr), std::nullopt);
    EXPECT_EQ(controller().conflictingSnippets(QString(), nullptr), std::nullopt);
    Snippet *t = controller().snippetForAbbreviation(QStringLiteral("t"));
    // "t" is a prefix of "ty", but as the snippet being checked it is skipped.
    EXPECT_EQ(controller().conflictingSnippets(QStringLiteral("ty"), t), std::nullopt) << "never itself";
    Q_UNUSED(ty);
}

// The index against a plain map of the same abbreviations: thousands of
// snippets (the table grows, runs of one abbreviation's snippets and of
// neighbours form and wrap), then changes, cleared abbreviations and
// deletions (entries after a freed slot move back).
TEST_F(AbbreviationTest, IndexGivesEachAbbreviationsSnippetsInStoreOrderThroughChangesAndDeletions)
{
    ManagedObjectContext *context = controller().context();
    std::vector<Snippet *> made;
    std::map<QString, std::vector<Snippet *>> expected; // by folded abbreviation
    // Indexes i, i+1000 and i+2000 share an abbreviation, and i divisible by 3 gets the upper-case
    // form. For example, 0 gives "S0É" while 1000 and 2000 give "s0é", all under one folded key.
    const auto abbreviationOf = [](int i) {
        // Three snippets for each of a thousand abbreviations, in mixed case.
        const QString base = QStringLiteral("s%1\u00e9").arg(i % 1000);
        return i % 3 == 0 ? base.toUpper() : base;
    };
    for (int i = 0; i < 3000; ++i) {
        made.push_back(context->insertNewObject<Snippet>());
        made.back()->setAbbreviation(abbreviationOf(i));
    }
    // Every seventh snippet gets a key of its own and every eleventh is cleared (77 is both,
    // ending empty). Every thirteenth from 5 is deleted, so entries move between keys, leave them
    // and vanish.
    for (int i = 0; i < 3000; i += 7)
        made[size_t(i)]->setAbbreviation(QStringLiteral("Moved%1").arg(i));
    for (int i = 0; i < 3000; i += 11)
        made[size_t(i)]->setAbbreviation(QString());
    std::set<Snippet *> deleted;
    for (int i = 5; i < 3000; i += 13) {
        context->deleteObject(made[size_t(i)]);
        deleted.insert(made[size_t(i)]);
    }
    ASSERT_TRUE(controller().save());
    // The expected lists are built in made order, which is insertion order, after all changes.
    // Deleted snippets and empty abbreviations belong to no key.
    for (Snippet *snippet : made) {
        if (!deleted.count(snippet) && !snippet->abbreviation().isEmpty())
            expected[AbbreviationIndex::foldedKey(snippet->abbreviation())].push_back(snippet);
    }

    const AbbreviationIndex &index = context->abbreviationIndex();
    qsizetype listed = 0;
    for (const auto &[key, snippets] : expected) {
        // Typed in another case: the lookup folds it.
        const AbbreviationIndex::Snippets found = index.candidates(key.toUpper());
        EXPECT_EQ(std::vector<ManagedObject *>(found.begin(), found.end()),
                  std::vector<ManagedObject *>(snippets.begin(), snippets.end()))
            << qPrintable(key);
        listed += qsizetype(snippets.size());
    }
    // size counts listed snippets, not keys, so entries left behind by moves, clears or deletions
    // would raise it above listed.
    EXPECT_EQ(index.size(), listed);
    // "s1" lacks the é and "s1000é" lies past the 0–999 range. 1 and 8 are not multiples of 7, so
    // "moved1" and "moved8" were never made.
    for (const char *absent : {"", "s1", "s1000\u00e9", "moved1", "moved8"})
        EXPECT_TRUE(index.candidates(QString::fromUtf8(absent)).isEmpty()) << absent;
    // 14 is a multiple of 7 but not of 11, and it is not 5 plus a multiple of 13, so "Moved14"
    // still holds exactly one snippet.
    EXPECT_EQ(index.candidates(QStringLiteral("MOVED14")).size(), 1);
}

} // namespace
