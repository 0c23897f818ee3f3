/*
 * Tests UserDefaults, a key-value suite kept as a JSON file. Values written by one object are read
 * back by another on the same path. Typed getters return nullopt for values of the wrong kind, and
 * broken or oversized files are renamed with a .corrupt suffix. Changes from another process are
 * reloaded and announced. setValueWhenChangesRest keeps a value in memory and announces it at
 * once; the file gets it when changes rest, at a flush, at another key's write, or when the suite
 * is destroyed. The fixture's storedValue opens a second suite on the same file, so it sees only
 * what reached the disk.
 */
#include "platform/UserDefaults.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>

namespace {

class UserDefaultsTest : public IsolatedTest
{
protected:
    QString suitePath() const { return rootPath() + QStringLiteral("/suite.json"); }
    QByteArray fileContents() const
    {
        QFile file(suitePath());
        // An absent or unopenable file reads as empty bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // What the file itself holds under `key`, read by another suite object.
    QVariant storedValue(const QString &key) const
    {
        // The name differs from the suite under test; only the path ties the two to the same file.
        return UserDefaults(QStringLiteral("reader"), suitePath()).value(key);
    }
};

TEST_F(UserDefaultsTest, everyTypeRoundTripsThroughTheFile)
{
    // Milliseconds and UTC are included, so the round trip must keep both.
    const QDateTime date(QDate(2026, 12, 14), QTime(8, 58, 41, 250), Qt::UTC);
    // The nested integer is given as qint64, the type these tests expect integers to be read back
    // as from the file.
    const QVariantMap dictionary{{QStringLiteral("nested"), QVariant::fromValue<qint64>(3)},
                                 {QStringLiteral("flag"), true}};
    {
        // This suite is destroyed at the closing brace, so the reopened suite below reads only
        // what reached the file.
        UserDefaults suite(QStringLiteral("test"), suitePath());
        suite.setValue(QStringLiteral("bool"), true);
        suite.setValue(QStringLiteral("int"), 42);
        suite.setValue(QStringLiteral("double"), 0.25);
        suite.setValue(QStringLiteral("string"), QStringLiteral("Grüße"));
        // The explicit length of 3 keeps the leading zero byte, which would otherwise end the
        // literal at length 0.
        suite.setValue(QStringLiteral("data"), QByteArray("\x00\x01\xff", 3));
        suite.setValue(QStringLiteral("date"), date);
        suite.setValue(QStringLiteral("array"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
        suite.setValue(QStringLiteral("dictionary"), dictionary);
    }
    UserDefaults reopened(QStringLiteral("test"), suitePath());
    EXPECT_EQ(reopened.boolValue(QStringLiteral("bool")), true);
    EXPECT_EQ(reopened.integerValue(QStringLiteral("int")), 42);
    EXPECT_EQ(reopened.doubleValue(QStringLiteral("double")), 0.25);
    EXPECT_EQ(reopened.stringValue(QStringLiteral("string")), QStringLiteral("Grüße"));
    EXPECT_EQ(reopened.dataValue(QStringLiteral("data")), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(reopened.dateValue(QStringLiteral("date")), date);
    EXPECT_EQ(reopened.stringListValue(QStringLiteral("array")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(reopened.value(QStringLiteral("dictionary")).toMap(), dictionary);
}

TEST_F(UserDefaultsTest, typedReadsRefuseValuesThatDoNotFit)
{
    UserDefaults suite(QStringLiteral("test"), suitePath());
    suite.setValue(QStringLiteral("two"), 2);
    suite.setValue(QStringLiteral("one"), 1);
    suite.setValue(QStringLiteral("half"), 2.5);
    // 3.0 is whole, so it may be read as an integer; 2.5 may not.
    suite.setValue(QStringLiteral("whole"), 3.0);
    suite.setValue(QStringLiteral("text"), QStringLiteral("0.1"));
    // A list mixing a string and a number is not a string list, so the whole list is refused.
    suite.setValue(QStringLiteral("mixed"), QVariantList{QStringLiteral("a"), 1});

    EXPECT_EQ(suite.boolValue(QStringLiteral("two")), std::nullopt) << "only 0 and 1 serve as bools";
    EXPECT_EQ(suite.boolValue(QStringLiteral("one")), true);
    EXPECT_EQ(suite.integerValue(QStringLiteral("half")), std::nullopt) << "integers must be whole";
    EXPECT_EQ(suite.integerValue(QStringLiteral("whole")), 3);
    EXPECT_EQ(suite.doubleValue(QStringLiteral("two")), 2.0) << "any number serves as a double";
    EXPECT_EQ(suite.doubleValue(QStringLiteral("text")), std::nullopt) << "a string is never a number";
    EXPECT_EQ(suite.stringValue(QStringLiteral("two")), std::nullopt);
    EXPECT_EQ(suite.dateValue(QStringLiteral("text")), std::nullopt);
    EXPECT_EQ(suite.stringListValue(QStringLiteral("mixed")), std::nullopt);
    // An absent key gives nullopt, the same answer as a key of the wrong type.
    EXPECT_EQ(suite.integerValue(QStringLiteral("absent")), std::nullopt);
}

TEST_F(UserDefaultsTest, removingAKeyDropsItFromTheFile)
{
    UserDefaults suite(QStringLiteral("test"), suitePath());
    suite.setValue(QStringLiteral("key"), QStringLiteral("value"));
    suite.remove(QStringLiteral("key"));
    EXPECT_FALSE(suite.contains(QStringLiteral("key")));
    UserDefaults reopened(QStringLiteral("test"), suitePath());
    // Reopening shows the removal reached the file, not just memory.
    EXPECT_TRUE(reopened.dictionaryRepresentation().isEmpty());
}

TEST_F(UserDefaultsTest, aBrokenFileIsMovedAsideAndTheDefaultsServe)
{
    // A well-formed file larger than settings ever are is set aside too, unread.
    const QByteArray tooLarge = "{\"key\": \"" + QByteArray(UserDefaults::maxFileBytes, 'x') + "\"}";
    // The three shapes are malformed JSON, valid JSON whose top level is an array rather than an
    // object, and an oversized object.
    for (const QByteArray &content : {QByteArray("{ not json"), QByteArray("[1, 2]"), tooLarge}) {
        // Removes the previous round's set-aside copy, so the check below sees only this round's.
        QFile::remove(suitePath() + QStringLiteral(".corrupt"));
        QFile file(suitePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        UserDefaults suite(QStringLiteral("test"), suitePath());
        EXPECT_TRUE(suite.dictionaryRepresentation().isEmpty());
        QFile aside(suitePath() + QStringLiteral(".corrupt"));
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly)) << "the broken file is kept for the user";
        EXPECT_EQ(aside.readAll(), content);

        // After setting the old file aside, the suite still writes a fresh file at the original
        // path, and that file reopens normally.
        suite.setValue(QStringLiteral("key"), 1);
        UserDefaults reopened(QStringLiteral("test"), suitePath());
        EXPECT_EQ(reopened.integerValue(QStringLiteral("key")), 1);
    }
}

TEST_F(UserDefaultsTest, aValueWrittenByAnotherProcessIsReadAndAnnounced)
{
    UserDefaults suite(QStringLiteral("test"), suitePath());
    suite.setValue(QStringLiteral("mine"), 1);
    QSignalSpy changes(&suite, &UserDefaults::valueChanged);

    QProcess writer;
    // The helper program is given the file, a key and a value, and writes them into the same suite
    // file.
    writer.start(QStringLiteral(ZS_DEFAULTS_WRITER), {suitePath(), QStringLiteral("theirs"), QStringLiteral("7")});
    ASSERT_TRUE(writer.waitForFinished(10000));
    ASSERT_EQ(writer.exitCode(), 0);

    // Read straight after the helper exits with no wait. The signal, by contrast, may come later,
    // hence the waitUntil below.
    EXPECT_EQ(suite.integerValue(QStringLiteral("theirs")), 7);
    EXPECT_EQ(suite.integerValue(QStringLiteral("mine")), 1) << "the other process kept our key";
    EXPECT_TRUE(waitUntil([&] { return changes.contains(QVariantList{QStringLiteral("theirs")}); }));
}

TEST_F(UserDefaultsTest, aValueThatChangesWithEachKeyIsWrittenOnceTheChangesRest)
{
    UserDefaults suite(QStringLiteral("test"), suitePath());
    suite.setValue(QStringLiteral("other"), 1);
    const QByteArray before = fileContents();
    QSignalSpy changes(&suite, &UserDefaults::valueChanged);

    // Eight characters, one of them non-ASCII; one call per prefix, as typing would make them.
    const QString typed = QStringLiteral("départem");
    for (qsizetype length = 1; length <= typed.size(); ++length)
        suite.setValueWhenChangesRest(QStringLiteral("search"), typed.left(length));

    EXPECT_EQ(suite.stringValue(QStringLiteral("search")), typed) << "read back at once";
    // Eight prefixes give eight announcements, all made before any write.
    EXPECT_EQ(changes.count(), typed.size()) << "each change announced at once";
    EXPECT_EQ(fileContents(), before) << "no change wrote the file by itself";
    // Allows up to 10 seconds for the changes to rest and the full string to reach the file.
    EXPECT_TRUE(waitUntil([&] { return storedValue(QStringLiteral("search")) == typed; }, 10000));
    // The delayed write kept the key that was written earlier.
    EXPECT_EQ(storedValue(QStringLiteral("other")), QVariant::fromValue<qint64>(1));
}

TEST_F(UserDefaultsTest, aWaitingValueIsWrittenAtAFlushWithAnotherKeyAndWhenTheSuiteGoes)
{
    {
        UserDefaults suite(QStringLiteral("test"), suitePath());
        suite.setValueWhenChangesRest(QStringLiteral("flushed"), QStringLiteral("a"));
        // A flush writes the waiting value at once, without waiting for the changes to rest.
        suite.flush();
        EXPECT_EQ(storedValue(QStringLiteral("flushed")), QStringLiteral("a"));

        suite.setValueWhenChangesRest(QStringLiteral("waiting"), QStringLiteral("b"));
        suite.setValue(QStringLiteral("atOnce"), 2);
        EXPECT_EQ(storedValue(QStringLiteral("waiting")), QStringLiteral("b")) << "went with the other key's write";

        // Nothing writes this value before the closing brace; only the suite's destruction can.
        suite.setValueWhenChangesRest(QStringLiteral("last"), QStringLiteral("c"));
    }
    EXPECT_EQ(storedValue(QStringLiteral("last")), QStringLiteral("c")) << "written as the suite went";
}

TEST_F(UserDefaultsTest, anotherProcessWritingMeanwhileKeepsTheWaitingValue)
{
    UserDefaults suite(QStringLiteral("test"), suitePath());
    suite.setValue(QStringLiteral("mine"), 1);
    // This value is still waiting in memory when the helper rewrites the file.
    suite.setValueWhenChangesRest(QStringLiteral("search"), QStringLiteral("abc"));

    QProcess writer;
    writer.start(QStringLiteral(ZS_DEFAULTS_WRITER), {suitePath(), QStringLiteral("theirs"), QStringLiteral("7")});
    ASSERT_TRUE(writer.waitForFinished(10000));
    ASSERT_EQ(writer.exitCode(), 0);

    EXPECT_EQ(suite.integerValue(QStringLiteral("theirs")), 7);
    EXPECT_EQ(suite.stringValue(QStringLiteral("search")), QStringLiteral("abc")) << "the reload kept what waits";
    EXPECT_TRUE(waitUntil([&] { return storedValue(QStringLiteral("search")) == QStringLiteral("abc"); }, 10000));
    // The final write kept the other process's key as well.
    EXPECT_EQ(storedValue(QStringLiteral("theirs")), QVariant::fromValue<qint64>(7));
}

} // namespace
