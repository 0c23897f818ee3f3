/*
 * Tests how the capitalization black list store picks, keeps and follows its list of terms. Each
 * test starts from a reset shared store with US English as the default locale. Tests plant or read
 * values in the key-value file through a UserDefaults on the same path, and call restart() to
 * build a new controller that reads that file as a launch would. The cases cover the per-language
 * defaults on a first start, the flag that keeps an emptied list empty, the C-locale fallback,
 * malformed stored values, adding terms, and following writes made by another writer of the file.
 */
#include "typing/CapitalizationBlackListStore.h"

#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QLocale>
#include <QProcess>
#include <QSignalSpy>

namespace {

class CapitalizationBlackListStoreTest : public IsolatedTest
{
protected:
    // Tests that want another locale set it before calling restart(), since the defaults follow
    // the locale in effect when the controller is built.
    void SetUp() override
    {
        IsolatedTest::SetUp();
        CapitalizationBlackListStore::resetForTesting();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        CapitalizationBlackListStore::resetForTesting();
        // Putting back the system locale keeps the forced English from leaking into later tests in
        // the same process.
        QLocale::setDefault(QLocale::system());
        IsolatedTest::TearDown();
    }

    // Opens the file the controller itself uses, under the same name, so a test can read what was
    // stored or plant a value before the next restart().
    static UserDefaults store()
    {
        return UserDefaults(QStringLiteral("CloudKeyValueStore"), CapitalizationBlackListStore::keyValueStorePath());
    }
    // A fresh controller, as at the next start.
    static CapitalizationBlackListStore &restart()
    {
        // The reset drops the shared instance, so the shared() call below builds a new one that
        // loads the file from scratch.
        CapitalizationBlackListStore::resetForTesting();
        return CapitalizationBlackListStore::shared();
    }
};

TEST_F(CapitalizationBlackListStoreTest, AFirstStartTakesThePreferredLanguagesDefaults)
{
    struct Case {
        QLocale locale;
        qsizetype count;
    };
    // The expected default sizes are 32 terms for en_US and 25 for de_DE. pt_BR expects 0, so a
    // language without defaults gives an empty list.
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), 32},
        {QLocale(QLocale::German, QLocale::Germany), 25},
        {QLocale(QLocale::Portuguese, QLocale::Brazil), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // Removing the file makes every case a first start; otherwise the list and flag stored by
        // the previous case would be read back.
        QFile::remove(CapitalizationBlackListStore::keyValueStorePath());
        QLocale::setDefault(c.locale);
        CapitalizationBlackListStore &controller = restart();
        EXPECT_EQ(controller.capitalizationBlackList().size(), c.count);
        // The size alone could match by chance, so the whole list is compared with the localized
        // defaults.
        EXPECT_EQ(controller.capitalizationBlackList(), controller.localizedCapitalizationDefaultBlackList());
    }
    EXPECT_EQ(CapitalizationBlackListStore::defaultBlackList(QStringLiteral("en")).first(), QStringLiteral("e.g."));
    // The German defaults hold "u.a." twice, so defaultBlackList returns its list without removing
    // duplicates.
    EXPECT_EQ(CapitalizationBlackListStore::defaultBlackList(QStringLiteral("de")).count(QStringLiteral("u.a.")), 2);
}

TEST_F(CapitalizationBlackListStoreTest, AListTheUserEmptiedStaysEmpty)
{
    CapitalizationBlackListStore &first = restart();
    // With no file, en_US gives its 32 defaults, and the same start stores the flag checked next.
    ASSERT_EQ(first.capitalizationBlackList().size(), 32);
    EXPECT_EQ(store().boolValue(QString::fromLatin1(CapitalizationBlackListStore::kDefaultsHaveBeenSetKey)), true);
    // The defaults are stored with the flag, so the next start still has them.
    EXPECT_EQ(restart().capitalizationBlackList().size(), 32);

    // Emptying the list and storing it must survive a restart: the stored flag keeps the defaults
    // from filling an empty list again.
    CapitalizationBlackListStore::shared().setCapitalizationBlackList({});
    CapitalizationBlackListStore::shared().storeCapitalizationBlackList();
    EXPECT_TRUE(restart().capitalizationBlackList().isEmpty());
}

// The C/POSIX locale names no language: English, never an empty list stored for good.
TEST_F(CapitalizationBlackListStoreTest, TheCLocaleFallsBackToEnglish)
{
    // QLocale::c() names no language; preferredLanguageCode maps it to "en" rather than an empty
    // code.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(CapitalizationBlackListStore::preferredLanguageCode(), QStringLiteral("en"));
    CapitalizationBlackListStore &controller = restart();
    EXPECT_TRUE(controller.blackListContains(QStringLiteral("e.g.")));
    // The file holds the 32 English terms, not an empty list, so the next start does not inherit
    // an empty list under the flag.
    EXPECT_EQ(store().stringListValue(QString::fromLatin1(CapitalizationBlackListStore::kBlackListKey))->size(), 32);
}

// What an earlier start under the C locale left: an empty list and the flag,
// without the language it chose by. The next start sets the defaults.
TEST_F(CapitalizationBlackListStoreTest, AnEmptyListStoredWithoutALanguageGetsTheDefaults)
{
    // Plants exactly that leftover state: an empty list and the flag, with nothing stored under
    // kDefaultsLanguageKey.
    store().setValue(QString::fromLatin1(CapitalizationBlackListStore::kBlackListKey), QStringList());
    store().setValue(QString::fromLatin1(CapitalizationBlackListStore::kDefaultsHaveBeenSetKey), true);
    CapitalizationBlackListStore &controller = restart();
    EXPECT_EQ(controller.capitalizationBlackList().size(), 32);
    // The language the defaults were chosen by is now stored with them. Once it is there, an empty
    // list counts as the user's choice, as the lines below check.
    EXPECT_EQ(store().stringValue(QString::fromLatin1(CapitalizationBlackListStore::kDefaultsLanguageKey)),
              QStringLiteral("en"));

    // Emptied by the user from then on, it stays empty.
    controller.setCapitalizationBlackList({});
    controller.storeCapitalizationBlackList();
    EXPECT_TRUE(restart().capitalizationBlackList().isEmpty());
}

TEST_F(CapitalizationBlackListStoreTest, AStoredListIsTakenAsItIs)
{
    // An unsorted list with a duplicate comes back unchanged on a start: loading neither sorts nor
    // removes duplicates.
    store().setValue(QString::fromLatin1(CapitalizationBlackListStore::kBlackListKey),
                     QStringList{QStringLiteral("z."), QStringLiteral("a."), QStringLiteral("z.")});
    EXPECT_EQ(restart().capitalizationBlackList(),
              (QStringList{QStringLiteral("z."), QStringLiteral("a."), QStringLiteral("z.")}));

    // Anything but an array of strings counts as no list: the defaults, as at a first start.
    store().setValue(QString::fromLatin1(CapitalizationBlackListStore::kBlackListKey),
                     QVariantList{1, QStringLiteral("a.")});
    // A list holding the number 1 is not an array of strings, so the 32 English defaults are
    // taken.
    EXPECT_EQ(restart().capitalizationBlackList().size(), 32);
}

TEST_F(CapitalizationBlackListStoreTest, AddingTerms)
{
    CapitalizationBlackListStore &controller = restart();
    controller.setCapitalizationBlackList({QStringLiteral("vs."), QStringLiteral("etc.")});
    // The spy starts after the list is set, so it counts only what the adds below emit.
    QSignalSpy changed(&controller, &CapitalizationBlackListStore::capitalizationBlackListChanged);

    // The term is trimmed of the surrounding spaces and newline, then placed in sorted order
    // between "etc." and "vs.".
    EXPECT_TRUE(controller.addTerm(QStringLiteral("  ibid. \n")));
    EXPECT_EQ(controller.capitalizationBlackList(),
              (QStringList{QStringLiteral("etc."), QStringLiteral("ibid."), QStringLiteral("vs.")}));
    // Adding an exact duplicate or a term that is only whitespace returns false and leaves the
    // list as it was.
    EXPECT_FALSE(controller.addTerm(QStringLiteral("etc.")));
    EXPECT_FALSE(controller.addTerm(QStringLiteral("   ")));
    // Matching is case-sensitive, so "Etc." is a new term. It sorts first because "E" comes before
    // "e".
    EXPECT_TRUE(controller.addTerm(QStringLiteral("Etc.")));
    EXPECT_EQ(controller.capitalizationBlackList().first(), QStringLiteral("Etc."));
    // Two signals, one from each successful add at 123 and 128; the refused adds emit nothing.
    EXPECT_EQ(changed.size(), 2);

    controller.setCapitalizationBlackList({QStringLiteral("vs."), QStringLiteral("etc.")});
    // Merging the French defaults into a list that already has "etc." and "vs." keeps one of each
    // and leaves the result sorted.
    controller.addTerms(CapitalizationBlackListStore::defaultBlackList(QStringLiteral("fr")));
    const QStringList list = controller.capitalizationBlackList();
    EXPECT_EQ(list.count(QStringLiteral("etc.")), 1);
    EXPECT_EQ(list.count(QStringLiteral("vs.")), 1);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));

    changed.clear();
    // Setting a list equal to the current one emits no change signal.
    controller.setCapitalizationBlackList(list);
    EXPECT_EQ(changed.size(), 0);
}

TEST_F(CapitalizationBlackListStoreTest, ChangesOfAnotherProcessAreFollowed)
{
    CapitalizationBlackListStore &controller = restart();
    QSignalSpy changed(&controller, &CapitalizationBlackListStore::capitalizationBlackListChanged);
    {
        // Another writer of the same file (a second process does the same through the file watch).
        UserDefaults other(QStringLiteral("CloudKeyValueStore"), CapitalizationBlackListStore::keyValueStorePath());
        // The writer goes out of scope right after this call, leaving only the file change for the
        // controller to notice.
        other.setValue(QString::fromLatin1(CapitalizationBlackListStore::kBlackListKey),
                       QStringList{QStringLiteral("b."), QStringLiteral("a."), QStringLiteral("b.")});
    }
    // When the controller follows a change made elsewhere, it sorts the list and drops the
    // duplicate. A list loaded at start, as at 106, is taken as it is.
    ASSERT_TRUE(waitUntil([&] {
        return controller.capitalizationBlackList() == QStringList{QStringLiteral("a."), QStringLiteral("b.")};
    }));
    // At least one signal, because the file watch may report the write more than once.
    EXPECT_GE(changed.size(), 1);
}

} // namespace
