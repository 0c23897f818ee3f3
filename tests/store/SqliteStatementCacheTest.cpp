// Compiled statements are kept per connection and handed out again: each use
// starts with no bound value and no open read, and two users of the same SQL
// at once never share one statement.
#include "store/SqliteDatabase.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

class SqliteStatementCacheTest : public IsolatedTest
{
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        ASSERT_TRUE(db.open(rootPath() + QStringLiteral("/cache.sqlite")));
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE Item (name TEXT, rank INTEGER);"
                                           "INSERT INTO Item VALUES ('a', 1), ('b', 2), ('c', 3);")));
    }

    QStringList namesFrom(SqliteStatement &statement)
    {
        QStringList names;
        while (statement.next())
            names << statement.text(0);
        return names;
    }

    SqliteDatabase db;
    const QString byRank = QStringLiteral("SELECT name FROM Item WHERE rank >= ? ORDER BY rank;");
};

TEST_F(SqliteStatementCacheTest, statementIsCompiledOnceAndStartsEachUseAfresh)
{
    const QString insert = QStringLiteral("INSERT INTO Item VALUES (?, ?);");
    for (int round = 0; round < 3; ++round) {
        auto statement = db.prepare(insert);
        statement.bindText(1, QStringLiteral("new %1").arg(round));
        // The rank is bound only in the first round: a later round must not inherit it.
        if (round == 0)
            statement.bindInteger(2, 10);
        ASSERT_TRUE(statement.run()) << statement.error().toStdString();
    }
    EXPECT_EQ(db.cachedStatementCount(), 1);
    EXPECT_EQ(db.integerScalar(QStringLiteral("SELECT count(*) FROM Item WHERE rank IS NULL;")), 2);

    // A read left unfinished is reset when its user is done with it.
    {
        auto partial = db.prepare(byRank);
        partial.bindInteger(1, 1);
        ASSERT_TRUE(partial.next());
    }
    auto again = db.prepare(byRank);
    again.bindInteger(1, 2);
    EXPECT_EQ(namesFrom(again), (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("new 0")}));
}

TEST_F(SqliteStatementCacheTest, sameSqlUsedTwiceAtOnceReadsIndependently)
{
    auto outer = db.prepare(byRank);
    outer.bindInteger(1, 1);
    QStringList pairs;
    while (outer.next()) {
        auto inner = db.prepare(byRank);
        inner.bindInteger(1, 3);
        pairs << outer.text(0) + QLatin1Char('/') + namesFrom(inner).join(QLatin1Char(','));
    }
    EXPECT_EQ(pairs, (QStringList{QStringLiteral("a/c"), QStringLiteral("b/c"), QStringLiteral("c/c")}));
    EXPECT_EQ(db.cachedStatementCount(), 1);
}

TEST_F(SqliteStatementCacheTest, closingKeepsNoStatementAndAStatementInUseEndsSafely)
{
    auto inUse = db.prepare(byRank);
    inUse.bindInteger(1, 1);
    ASSERT_TRUE(inUse.next());
    {
        auto other = db.prepare(QStringLiteral("SELECT count(*) FROM Item;"));
    }
    EXPECT_EQ(db.cachedStatementCount(), 2);
    db.close();
    EXPECT_EQ(db.cachedStatementCount(), 0);
    ASSERT_TRUE(db.open(rootPath() + QStringLiteral("/cache.sqlite")));
    auto fresh = db.prepare(byRank);
    fresh.bindInteger(1, 3);
    EXPECT_EQ(namesFrom(fresh), QStringList{QStringLiteral("c")});
}

} // namespace
