#include "store/RecordValues.h"

#include "store/Snippet.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

const EntityDescription &snippetEntity()
{
    return entityDescription(EntityKind::Snippet);
}

TEST(RecordValuesTest, EveryValueReadsBackInItsColumnForm)
{
    RecordValues values(snippetEntity());
    QObject folder;
    const QString greek = QStringLiteral("Καλημέρα 😀");
    values.setValue(Snippet::uuidAttribute, QStringLiteral("0A1B-café"));
    values.setValue(Snippet::titleAttribute, greek);
    values.setValue(Snippet::abbreviationAttribute, QString(QStringLiteral("")));
    values.setValue(Snippet::titleIsCustomAttribute, true);
    values.setValue(Snippet::useCountAttribute, qint64(-7));
    values.setValue(Snippet::creationDateAttribute, qint64(1'700'000'000'123));
    values.setValue(Snippet::plainTextAttribute, QStringLiteral("long"));
    values.setValue(Snippet::textAttribute, QByteArray("rtfd"));
    values.setValue(Snippet::categoryAttribute, QVariant::fromValue<QObject *>(&folder));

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
    EXPECT_TRUE(values.isNull(Snippet::deletionDateAttribute));
    EXPECT_FALSE(values.value(Snippet::numberOFImagesStringAttribute).isValid());
}

TEST(RecordValuesTest, ChangingOneTextKeepsTheOthers)
{
    RecordValues values(snippetEntity());
    values.setValue(Snippet::uuidAttribute, QStringLiteral("uuid"));
    values.setValue(Snippet::abbreviationAttribute, QStringLiteral("ab→"));
    values.setValue(Snippet::titleAttribute, QStringLiteral("title"));
    values.setValue(Snippet::uuidAttribute, QStringLiteral("a longer ünïcödé uuid ✓"));
    values.setValue(Snippet::titleAttribute, QVariant());

    EXPECT_EQ(values.value(Snippet::uuidAttribute).toString(), QStringLiteral("a longer ünïcödé uuid ✓"));
    EXPECT_EQ(values.value(Snippet::abbreviationAttribute).toString(), QStringLiteral("ab→"));
    EXPECT_TRUE(values.isNull(Snippet::titleAttribute));
    values.setValue(Snippet::textAttribute, QVariant());
    values.setValue(Snippet::useCountAttribute, QVariant());
    EXPECT_TRUE(values.isNull(Snippet::textAttribute));
    EXPECT_EQ(values.integer(Snippet::useCountAttribute), 0);
}

} // namespace
