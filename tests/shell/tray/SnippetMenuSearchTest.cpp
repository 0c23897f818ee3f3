/*
 * Tests searchSnippetMenu, the plain search that turns a list of menu snippets and a query of
 * optional text, optional folder limit and scopes into titled groups of results. It checks the
 * grouping and sort order, which fields each scope searches, what case and accents do, the folder
 * limit with trashed and public snippets, and the 25-result cap. The last test checks that
 * SnippetMenuFilter, given fields folded once by MenuSearchFields::fold, matches exactly the
 * snippets its check over the raw snippet accepts. The helpers flatten groups to titles so results
 * compare as string lists.
 */
#include "shell/tray/SnippetMenuSearch.h"

#include "FakeMenuSnippetSource.h"

#include <gtest/gtest.h>

namespace {

QStringList groupTitles(const QList<SnippetGroup> &groups)
{
    QStringList titles;
    for (const SnippetGroup &group : groups)
        titles.append(group.title);
    return titles;
}

QStringList snippetTitles(const SnippetGroup &group)
{
    QStringList titles;
    for (const SnippetRecord &record : group.snippets)
        titles.append(record.title);
    return titles;
}

// Wraps a UTF-8 literal as the query's search text; text("") gives an empty but present string,
// unlike std::nullopt.
std::optional<QString> text(const char *value)
{
    return QString::fromUtf8(value);
}

} // namespace

TEST(SnippetMenuSearch, GroupsByFolderTitleInFetchOrderAndSortsTitlesIgnoringCase)
{
    const QList<MenuSnippet> snippets{
        menuSnippet("1", "Beta", "Work"),    menuSnippet("2", "alpha", "Work"), menuSnippet("3", "Greeting"),
        menuSnippet("4", "Address", "Home"), menuSnippet("5", "Zeta", "Work"),
    };
    // Groups keep the fetch order noted below, while titles inside a group sort ignoring case:
    // alpha before Beta before Zeta.
    const auto groups = searchSnippetMenu(snippets, {text("T"), std::nullopt, 7});
    // Fetch order: no folder, Home, Work.
    ASSERT_EQ(groupTitles(groups), (QStringList{"All Snippets", "Home", "Work"}));
    EXPECT_EQ(snippetTitles(groups.at(2)), (QStringList{"alpha", "Beta", "Zeta"}));
    // The group of snippets without a folder carries the folder symbol name.
    EXPECT_EQ(groups.at(0).typeSymbolName, "folder");
}

TEST(SnippetMenuSearch, WholeTextIsOneTermInTheChosenScopes)
{
    QList<MenuSnippet> snippets{
        menuSnippet("1", "Kind regards", {}, "kr"),
        menuSnippet("2", "regards, kind", {}, "rk"),
        menuSnippet("3", "Other", {}, "xkind regards", "body"),
        menuSnippet("4", "Café", {}, "", "plain"),
    };
    struct Case {
        const char *search;
        qint64 scopes;
        QStringList expected;
    };
    // The whole search text is one term: "regards, kind" holds both words but not the phrase, so
    // it is never found; title, abbreviation and text are searched only under their own scopes.
    const QList<Case> cases{
        {"KIND REGARDS", 7, {"Kind regards", "Other"}},
        {"kind regards", SearchScope::title, {"Kind regards"}},
        {"kind regards", SearchScope::abbreviation, {"Other"}},
        {"body", SearchScope::title | SearchScope::abbreviation, {}},
        {"body", SearchScope::text, {"Other"}},
        {"cafe", 7, {}}, // accents count
        {"café", 7, {"Café"}},
        {"CAFÉ", 7, {"Café"}},
        // No known scope: the text is ignored and every snippet is listed.
        {"zzz", 8, {"Café", "Kind regards", "Other", "regards, kind"}},
    };
    for (const Case &c : cases) {
        const auto groups = searchSnippetMenu(snippets, {text(c.search), std::nullopt, c.scopes});
        QStringList found;
        for (const SnippetGroup &group : groups)
            found += snippetTitles(group);
        EXPECT_EQ(found, c.expected) << c.search << " scopes " << c.scopes;
    }
}

TEST(SnippetMenuSearch, TrashAndPublicFoldersOnlyWithAFolderLimit)
{
    MenuSnippet trashed = menuSnippet("1", "Trashed");
    trashed.inTrash = true;
    MenuSnippet shared = menuSnippet("2", "Shared", "Team");
    shared.categorySourceType = publicSourceType;
    MenuSnippet other = menuSnippet("3", "Other", "Work");
    const QList<MenuSnippet> snippets{trashed, shared, other};

    // Without a folder limit, the trashed snippet and the public folder's snippet are left out
    // even for an empty search.
    const auto all = searchSnippetMenu(snippets, {text(""), std::nullopt, 7});
    EXPECT_EQ(groupTitles(all), QStringList{"Work"});

    // Limiting to the public folder's identifier lists its snippet after all.
    const auto team = searchSnippetMenu(snippets, {std::nullopt, QString("folder-Team"), 7});
    ASSERT_EQ(groupTitles(team), QStringList{"Team"});
    EXPECT_EQ(snippetTitles(team.at(0)), QStringList{"Shared"});

    // The folder limit and the text apply together; an empty folder has no groups.
    EXPECT_TRUE(searchSnippetMenu(snippets, {text("zzz"), QString("folder-Team"), 7}).isEmpty());
    // A folder with no snippets yields no groups rather than an empty group.
    EXPECT_TRUE(searchSnippetMenu(snippets, {std::nullopt, QString("folder-Empty"), 7}).isEmpty());
}

TEST(SnippetMenuSearch, AtMost25FromTheFoldersThatSortFirst)
{
    QList<MenuSnippet> snippets;
    // Folders are added in the order C, A, B, with 15 snippets each.
    for (int i = 0; i < 15; ++i)
        snippets.append(menuSnippet(QString("c%1").arg(i), QString("c%1").arg(i), "C"));
    for (int i = 0; i < 15; ++i)
        snippets.append(menuSnippet(QString("a%1").arg(i), QString("a%1").arg(i), "A"));
    for (int i = 0; i < 15; ++i)
        snippets.append(menuSnippet(QString("b%1").arg(i), QString("b%1").arg(i), "B"));
    // The 25-result cap is filled in group order: all 15 of A, then 10 of B, and C is left out.
    const auto groups = searchSnippetMenu(snippets, {text("text"), std::nullopt, 7});
    ASSERT_EQ(groupTitles(groups), (QStringList{"A", "B"}));
    EXPECT_EQ(groups.at(0).snippets.size(), 15);
    EXPECT_EQ(groups.at(1).snippets.size(), 10);
}

TEST(SnippetMenuSearch, FoldersWithTheSameTitleShareOneGroup)
{
    MenuSnippet first = menuSnippet("1", "One", "Notes");
    MenuSnippet second = menuSnippet("2", "Two", "Notes");
    // A different folder identifier with the same folder title still joins the one group.
    second.categoryID = "another-folder";
    const auto groups = searchSnippetMenu({first, second}, {text("o"), std::nullopt, 7});
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(snippetTitles(groups.at(0)), (QStringList{"One", "Two"}));
}

// The search's list keeps each snippet's texts folded a byte a character
// where they allow it: it finds exactly what the search over the texts as
// they are finds, whatever the script, case or sign folding in or out of
// Latin-1 (µ folds to Greek mu, the Kelvin sign to k, long s to s).
TEST(SnippetMenuSearch, CompactFieldsFindWhatTheTextsFind)
{
    const QList<const char *> texts{"Kind regards", "CAFÉ au lait", "Straße",   "µ-meter", "Ελλάδα", "ÿes Ÿes",
                                    "smile 😀 now",  "\u212Aelvin",  "İstanbul", "ſome",    "",       "ÀÉÎÕÜ"};
    const QList<const char *> terms{"regards", "RE",  "café", "CAFE", "ß", "STRASSE", "µ", "Μ",
                                    "μ",       "ελλ", "ΕΛΛ",  "ÿ",    "Ÿ", "😀",       "k", "\u212A",
                                    "i̇",       "İ",   "s",    "ſ",    "",  "àéîõü",   "x"};
    // Each text alone in one field, and as a text whose start is the title
    // (kept once) or whose title is another.
    QList<MenuSnippet> snippets;
    // Each text goes alone into each of the three fields, then twice more as the plain text: once
    // under a title made of its first four characters and once under the title Other.
    for (const char *text : texts) {
        const QString field = QString::fromUtf8(text);
        for (const qint64 scope : {SearchScope::title, SearchScope::abbreviation, SearchScope::text}) {
            MenuSnippet snippet;
            (scope == SearchScope::title              ? snippet.title
                 : scope == SearchScope::abbreviation ? snippet.abbreviation
                                                      : snippet.plainText)
                = field;
            snippets.append(snippet);
        }
        MenuSnippet titled;
        titled.title = field.left(4);
        titled.abbreviation = QStringLiteral("ab");
        titled.plainText = field;
        snippets.append(titled);
        titled.title = QStringLiteral("Other");
        snippets.append(titled);
    }
    for (const MenuSnippet &snippet : std::as_const(snippets)) {
        // Folds each snippet once; for every scope and term, the filter must match the folded
        // fields exactly when it accepts the raw snippet.
        const MenuSearchFields::Folded folded
            = MenuSearchFields::fold(snippet.title, snippet.abbreviation, snippet.plainText);
        const MenuSearchFields fields(folded);
        for (const qint64 scope : {SearchScope::title, SearchScope::abbreviation, SearchScope::text}) {
            for (const char *term : terms) {
                const SnippetMenuFilter filter({QString::fromUtf8(term), std::nullopt, scope});
                EXPECT_EQ(filter.matches(fields), filter.accepts(snippet))
                    << "title " << qPrintable(snippet.title) << ", text " << qPrintable(snippet.plainText) << ", term "
                    << term << ", scope " << scope;
            }
        }
    }
}
