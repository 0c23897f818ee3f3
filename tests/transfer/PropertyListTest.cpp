// The property-list reader on hostile files: every one is read or refused
// with a reason, in time and memory bounded by the file, never by what its
// shared references or nesting stand for.
#include "transfer/PropertyList.h"

#include "support/HostilePropertyLists.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Reads a fixture from the property_list folder of the fuzz corpus; a file that cannot be opened
// fails the calling test with its name but still returns an empty array, so the caller goes on
// with no data.
QByteArray corpusFile(const char *name)
{
    QFile file(QStringLiteral(IMPORT_FUZZ_CORPUS "/property_list/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

using HostilePropertyLists::binaryChain;
using HostilePropertyLists::xmlChain;

// What a refused list says.
QString refusal(const QByteArray &data)
{
    // The expectation that no value came back makes a list that is read fail the test, whatever
    // error text is returned with it.
    QString error;
    const std::optional<QVariant> value = PropertyList::parse(data, &error);
    EXPECT_FALSE(value.has_value());
    return error;
}

// These texts must match the reader's messages exactly, since each case compares them with
// EXPECT_EQ.
const QString damaged = QStringLiteral("The file is not a property list or is damaged.");
// The 64 here agrees with the tests below, where binaryChain(64) is read and binaryChain(65) is
// refused.
const QString tooDeep = QStringLiteral("The property list is nested more than 64 levels deep.");
const QString tooMany = QStringLiteral("The property list holds too many values.");

// One row of the table: the name used as the test's suffix, the bytes handed to the reader, and
// the message it must refuse them with.
struct RefusedCase {
    const char *name;
    QByteArray data;
    QString reason;
};

// gtest calls this to print a failing parameter; printing only the name keeps large byte arrays,
// such as a chain of 200000 arrays, out of the failure log.
void PrintTo(const RefusedCase &refused, std::ostream *out)
{
    *out << refused.name;
}

class RefusedPropertyList : public ::testing::TestWithParam<RefusedCase>
{};

TEST_P(RefusedPropertyList, isRefusedWithItsReason)
{
    EXPECT_EQ(refusal(GetParam().data), GetParam().reason);
}

// The last argument names each test by its case name, so every name must be unique and a valid
// identifier.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedPropertyList,
    ::testing::Values(
        // Nesting deeper than the cap is refused as soon as it is met, not after a recursive read of it all.
        RefusedCase{"binaryChainOf100000Arrays", binaryChain(100'000), tooDeep},
        RefusedCase{"xmlChainOf200000Arrays", xmlChain(200'000), tooDeep},
        RefusedCase{"binaryChainOf65Arrays", binaryChain(65), tooDeep},
        // A subtree of 40 levels used near the top and again 40 levels down.
        RefusedCase{"sharedSubtreeUsedDeep", corpusFile("shared-deep.bplist"), tooDeep},
        // Twelve uses of the level below, seven levels: 35 million leaves from 144 bytes.
        RefusedCase{"sharedReferences7x12", corpusFile("shared-7x12.bplist"), tooMany},
        // 16.7 million leaves.
        RefusedCase{"sharedReferences6x16", corpusFile("shared-6x16.bplist"), tooMany},
        RefusedCase{"arrayHoldingItself", corpusFile("array-holds-itself.bplist"), damaged},
        RefusedCase{"keyThatIsANumber", corpusFile("key-is-a-number.bplist"), damaged},
        RefusedCase{"offsetTablePastTheEnd", corpusFile("table-past-end.bplist"), damaged},
        RefusedCase{"referencePastTheObjects", corpusFile("reference-out-of-range.bplist"), damaged},
        RefusedCase{"lengthPastTheEnd", corpusFile("long-length-past-end.bplist"), damaged},
        RefusedCase{"xmlEntities", corpusFile("entities.plist"), damaged},
        RefusedCase{"unclosedXml", corpusFile("unclosed.plist"), damaged}, RefusedCase{"empty", QByteArray(), damaged},
        RefusedCase{"headerOnly", QByteArray("bplist00"), damaged}),
    [](const ::testing::TestParamInfo<RefusedCase> &refused) { return std::string(refused.param.name); });

// A snippet file's worth is read; a larger file, or more values than one
// holds, is refused whole, in either form.
TEST(PropertyListTest, filesOverTheSizeCapAndListsOfTooManyValuesAreRefused)
{
    // One data value of exactly maxFileBytes bytes makes the written file larger than the cap in
    // both forms, once the tags or headers around it are added.
    const QVariantMap picture{{QStringLiteral("imageData"), QByteArray(PropertyList::maxFileBytes, 'x')}};
    // The cap is shown in whole megabytes by integer division; a cap of 10485760 bytes, for
    // example, reads as 10 MB.
    const QString tooLargeFile = QStringLiteral("The file is larger than %1 MB, more than a snippet file holds.")
                                     .arg(PropertyList::maxFileBytes / (1024 * 1024));
    // Equal strings count once per use, so even if the binary form stores the string once, this
    // list is maxValues strings plus the array, one value over the cap.
    const QVariantList strings(PropertyList::maxValues, QStringLiteral("ab"));
    // Distinct strings, so that the binary form holds one object for each.
    QVariantList atTheCap;
    // Starting at 1 gives maxValues - 1 strings; with the array holding them that is exactly
    // maxValues values, which must still be read.
    for (qint64 i = 1; i < PropertyList::maxValues; ++i)
        atTheCap << QString::number(i);
    const QVariantList overTheCap = atTheCap + QVariantList{QStringLiteral("one more")};
    // Both writers take a value and return bytes, so one loop checks each form against the same
    // caps.
    for (const auto &write : {&PropertyList::toXml, &PropertyList::toBinary}) {
        EXPECT_EQ(refusal(write(picture)), tooLargeFile);
        EXPECT_EQ(refusal(write(strings)), tooMany);
        EXPECT_EQ(refusal(write(overTheCap)), tooMany);
        EXPECT_TRUE(PropertyList::parse(write(atTheCap), nullptr).has_value());
    }
}

TEST(PropertyListTest, keysHoldingNulAreReadWhole)
{
    // A NUL inside a key must not cut it short, in either string encoding of the binary form.
    const std::pair<const char *, QString> cases[] = {
        {"nul-in-utf16-key.bplist", QStringLiteral("ti") + QChar(0) + QStringLiteral("tle")},
        {"nul-in-ascii-key.bplist", QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
    };
    for (const auto &[name, key] : cases) {
        QString error;
        const std::optional<QVariant> root = PropertyList::parse(corpusFile(name), &error);
        ASSERT_TRUE(root.has_value()) << name << ": " << error.toStdString();
        // Exactly one key, compared whole, so a key cut at the NUL to "ti" or "a" fails.
        EXPECT_EQ(root->toMap().keys(), QStringList{key}) << name;
    }
}

TEST(PropertyListTest, nestingUpToTheCapAndSharedObjectsWithinTheCapsAreRead)
{
    // Nesting of exactly the cap is read, while one more binary level is refused in the table
    // above.
    EXPECT_TRUE(PropertyList::parse(binaryChain(64), nullptr).has_value());
    EXPECT_TRUE(PropertyList::parse(xmlChain(65), nullptr).has_value());
    // Every use of a shared object reads as the object.
    const std::optional<QVariant> root = PropertyList::parse(corpusFile("shared-record-3x.bplist"), nullptr);
    ASSERT_TRUE(root.has_value());
    const QVariantMap record{{QStringLiteral("title"), QStringLiteral("Greeting")}};
    // The three elements must all equal the one shared record, not just the first use of it.
    EXPECT_EQ(root->toList(), QVariantList({record, record, record}));
}

TEST(PropertyListTest, bothFormsReadBackWhatWasWritten)
{
    // Covers each kind of value: non-ASCII text with a character outside the BMP, bytes holding
    // 0x00 and 0xff, integers that fit one byte and need more than two, a negative one and the
    // largest qint64, a UTC date, empty containers and a 300-character string.
    const QVariantMap value{
        {QStringLiteral("text"), QStringLiteral("Grüße, 日本 😀 and a \t tab")},
        {QStringLiteral("ascii"), QStringLiteral("plain")},
        {QStringLiteral("data"), QByteArray("\x00\x01\xff", 3)},
        {QStringLiteral("integers"),
         QVariantList{qint64(0), qint64(255), qint64(70000), qint64(-5), std::numeric_limits<qint64>::max()}},
        {QStringLiteral("real"), 2.5},
        {QStringLiteral("yes"), true},
        {QStringLiteral("no"), false},
        {QStringLiteral("when"), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), QTimeZone::utc())},
        {QStringLiteral("empty"), QVariantMap()},
        {QStringLiteral("long"), QString(300, QLatin1Char('x'))},
        {QStringLiteral("nested"), QVariantList{QVariantMap{{QStringLiteral("a"), QVariantList{}}}}},
    };
    for (const QByteArray &data : {PropertyList::toXml(value), PropertyList::toBinary(value)}) {
        QString error;
        const std::optional<QVariant> read = PropertyList::parse(data, &error);
        // On failure it prints the reader's error and the first 400 bytes of the written data.
        ASSERT_TRUE(read.has_value()) << error.toStdString() << "\n" << data.left(400).toStdString();
        EXPECT_EQ(read->toMap(), value) << data.left(400).toStdString();
    }
}

TEST(PropertyListTest, xmlFromOtherWritersIsRead)
{
    const std::optional<QVariant> root = PropertyList::parse(corpusFile("snippet.plist"), nullptr);
    ASSERT_TRUE(root.has_value());
    const QVariantMap map = root->toMap();
    // The "text" entry is expected as a QByteArray, not a string, and integers come back as
    // qint64.
    EXPECT_EQ(map.value(QStringLiteral("text")), QByteArray("Hello"));
    EXPECT_EQ(map.value(QStringLiteral("formatted")), qint64(-1));
    EXPECT_EQ(map.value(QStringLiteral("on")), true);
    EXPECT_EQ(map.value(QStringLiteral("r")), 1.5);
    EXPECT_EQ(map.value(QStringLiteral("when")), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), QTimeZone::utc()));
}

} // namespace
