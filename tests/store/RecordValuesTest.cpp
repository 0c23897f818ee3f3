/*
 * Checks that RecordValues, built from the snippet entity description, stores each attribute in
 * its column type and returns it unchanged. The types covered are strings (non-ASCII, emoji and
 * empty), bools, signed 64-bit integers, byte arrays and object pointers. Setting an invalid
 * QVariant clears a value to null, and an empty string is kept apart from null. Rewriting one text
 * attribute must leave its neighbours intact. UUID strings in any form round-trip exactly, and the
 * app's written form converts to QUuid and back without change.
 */
#include "store/RecordValues.h"

#include "store/Category.h"
#include "store/Snippet.h"
#include "store/TextHelpers.h"

#include <gtest/gtest.h>

namespace {

// Every test builds its RecordValues from this description, so the attribute constants below must
// belong to the snippet entity.
const EntityDescription &snippetEntity()
{
    return entityDescription(EntityKind::Snippet);
}

TEST(RecordValuesTest, EveryValueReadsBackInItsColumnForm)
{
    RecordValues values(snippetEntity());
    Category folder;
    const QString greek = QStringLiteral("Καλημέρα 😀");
    values.setValue(Snippet::uuidAttribute, QStringLiteral("0A1B-café"));
    values.setValue(Snippet::titleAttribute, greek);
    // An empty string is stored on purpose; the check after the writes expects it to stay distinct
    // from null.
    values.setValue(Snippet::abbreviationAttribute, QString(QStringLiteral("")));
    values.setValue(Snippet::titleIsCustomAttribute, true);
    // A negative number checks that the integer column keeps its sign through integer() as well as
    // value().
    values.setValue(Snippet::useCountAttribute, qint64(-7));
    values.setValue(Snippet::creationDateAttribute, qint64(1'700'000'000'123));
    values.setValue(Snippet::plainTextAttribute, QStringLiteral("long"));
    values.setValue(Snippet::textAttribute, QByteArray("rtfd"));
    // The category is stored as a ManagedObject pointer inside a QVariant; target() must hand back
    // the same address, not a copy.
    values.setValue(Snippet::categoryAttribute, QVariant::fromValue<ManagedObject *>(&folder));

    EXPECT_EQ(values.value(Snippet::uuidAttribute), QVariant(QStringLiteral("0A1B-café")));
    EXPECT_EQ(values.value(Snippet::titleAttribute), QVariant(greek));
    EXPECT_EQ(values.value(Snippet::abbreviationAttribute), QVariant(QString()));
    EXPECT_FALSE(values.isNull(Snippet::abbreviationAttribute)) << "empty is not null";
    EXPECT_EQ(values.value(Snippet::titleIsCustomAttribute), QVariant(true));
    EXPECT_EQ(values.integer(Snippet::useCountAttribute), -7);
    EXPECT_EQ(values.value(Snippet::creationDateAttribute), QVariant(qint64(1'700'000'000'123)));
    EXPECT_EQ(values.value(Snippet::plainTextAttribute), QVariant(QStringLiteral("long")));
    EXPECT_EQ(values.value(Snippet::textAttribute), QVariant(QByteArray("rtfd")));
    EXPECT_EQ(values.target(Snippet::categoryAttribute), &folder);
    // These two attributes are never set: one reads as null and the other as an invalid QVariant.
    EXPECT_TRUE(values.isNull(Snippet::deletionDateAttribute));
    EXPECT_FALSE(values.value(Snippet::numberOFImagesStringAttribute).isValid());
}

TEST(RecordValuesTest, ChangingOneTextKeepsTheOthers)
{
    RecordValues values(snippetEntity());
    values.setValue(Snippet::uuidAttribute, QStringLiteral("uuid"));
    values.setValue(Snippet::abbreviationAttribute, QStringLiteral("ab→"));
    values.setValue(Snippet::titleAttribute, QStringLiteral("title"));
    // The uuid is rewritten with a longer non-ASCII value after the abbreviation and title were
    // set, so the check below catches a grown text spilling into the others.
    values.setValue(Snippet::uuidAttribute, QStringLiteral("a longer ünïcödé uuid ✓"));
    // An invalid QVariant turns a set text back into null rather than an empty string.
    values.setValue(Snippet::titleAttribute, QVariant());

    EXPECT_EQ(values.value(Snippet::uuidAttribute).toString(), QStringLiteral("a longer ünïcödé uuid ✓"));
    EXPECT_EQ(values.value(Snippet::abbreviationAttribute).toString(), QStringLiteral("ab→"));
    EXPECT_TRUE(values.isNull(Snippet::titleAttribute));
    values.setValue(Snippet::textAttribute, QVariant());
    values.setValue(Snippet::useCountAttribute, QVariant());
    EXPECT_TRUE(values.isNull(Snippet::textAttribute));
    // A cleared integer is null, yet integer() reads it as 0.
    EXPECT_EQ(values.integer(Snippet::useCountAttribute), 0);
}

// A UUID in the form this application writes is kept as its 16 bytes; it and
// every other text (another case, braces, a near miss) read back exactly,
// also beside UTF-16 and Latin-1 texts that change around it.
TEST(RecordValuesTest, UuidsOfEveryFormReadBackExactly)
{
    // Besides a fresh UUID, the list has the all-zero and all-F forms, lower case, braces, one
    // digit short, a non-hex last character, a '+' separator and a trailing space, so both the
    // compact path and the plain text path are exercised.
    const QStringList uuids{newUuidString(),
                            QStringLiteral("00000000-0000-0000-0000-000000000000"),
                            QStringLiteral("FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF"),
                            QStringLiteral("0123ABCD-4567-89EF-0A1B-2C3D4E5F6789"),
                            QStringLiteral("0123abcd-4567-89ef-0a1b-2c3d4e5f6789"),
                            QStringLiteral("{0123ABCD-4567-89EF-0A1B-2C3D4E5F6789}"),
                            QStringLiteral("0123ABCD-4567-89EF-0A1B-2C3D4E5F678"),
                            QStringLiteral("0123ABCD-4567-89EF-0A1B-2C3D4E5F678G"),
                            QStringLiteral("0123ABCD+4567-89EF-0A1B-2C3D4E5F6789"),
                            QStringLiteral("0123ABCD-4567-89EF-0A1B-2C3D4E5F6789 ")};
    for (const QString &uuid : uuids) {
        RecordValues values(snippetEntity());
        values.setValue(Snippet::titleAttribute, QStringLiteral("Καλημέρα"));
        values.setValue(Snippet::uuidAttribute, uuid);
        values.setValue(Snippet::abbreviationAttribute, QStringLiteral("café"));
        EXPECT_EQ(values.value(Snippet::uuidAttribute).toString(), uuid);
        EXPECT_TRUE(values.textEquals(Snippet::uuidAttribute, uuid));
        QString other = uuid;
        // The character at index 1 is always changed: "0123ABCD-…" becomes "0A23ABCD-…", and an
        // 'A' there becomes 'a'. A case-only change must therefore also count as different.
        other[1] = other.at(1) == QLatin1Char('A') ? QLatin1Char('a') : QLatin1Char('A');
        EXPECT_FALSE(values.textEquals(Snippet::uuidAttribute, other));
        values.setValue(Snippet::titleAttribute, QStringLiteral("plain"));
        values.setValue(Snippet::numberOFImagesStringAttribute, QStringLiteral("2 images ✓"));
        EXPECT_EQ(values.value(Snippet::uuidAttribute).toString(), uuid);
        EXPECT_EQ(values.value(Snippet::titleAttribute).toString(), QStringLiteral("plain"));
        EXPECT_EQ(values.value(Snippet::abbreviationAttribute).toString(), QStringLiteral("café"));
        EXPECT_TRUE(values.textEquals(Snippet::abbreviationAttribute, QStringLiteral("café")));
        EXPECT_TRUE(values.textEquals(Snippet::titleAttribute, QStringLiteral("plain")));
        // "2 images" is a prefix of the stored "2 images ✓", so a match here would mean a prefix
        // comparison.
        EXPECT_FALSE(values.textEquals(Snippet::numberOFImagesStringAttribute, QStringLiteral("2 images")));
        // A fresh record with no uuid set must compare equal to an empty QString.
        EXPECT_TRUE(RecordValues(snippetEntity()).textEquals(Snippet::uuidAttribute, QString()))
            << "null reads as empty";
        EXPECT_EQ(values.value(Snippet::numberOFImagesStringAttribute).toString(), QStringLiteral("2 images ✓"));
    }
    // 1000 fresh UUIDs must parse from the written form, and uuidString must rebuild the same
    // text, letter case included.
    for (int i = 0; i < 1000; ++i) {
        const QString written = newUuidString();
        const std::optional<QUuid> uuid = uuidOfWrittenForm(written);
        ASSERT_TRUE(uuid.has_value()) << qPrintable(written);
        EXPECT_EQ(uuidString(*uuid), written);
    }
}

} // namespace
