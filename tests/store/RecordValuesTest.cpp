#include "store/RecordValues.h"

#include "store/HSSnippet.h"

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
    values.setValue(HSSnippet::uuidAttribute, QStringLiteral("0A1B-café"));
    values.setValue(HSSnippet::titleAttribute, greek);
    values.setValue(HSSnippet::abbreviationAttribute, QString(QStringLiteral("")));
    values.setValue(HSSnippet::titleIsCustomAttribute, true);
    values.setValue(HSSnippet::useCountAttribute, qint64(-7));
    values.setValue(HSSnippet::creationDateAttribute, qint64(1'700'000'000'123));
    values.setValue(HSSnippet::plainTextAttribute, QStringLiteral("long"));
    values.setValue(HSSnippet::textAttribute, QByteArray("rtfd"));
    values.setValue(HSSnippet::categoryAttribute, QVariant::fromValue<QObject *>(&folder));

    EXPECT_EQ(values.value(HSSnippet::uuidAttribute), QVariant(QStringLiteral("0A1B-café")));
    EXPECT_EQ(values.value(HSSnippet::titleAttribute), QVariant(greek));
    EXPECT_EQ(values.value(HSSnippet::abbreviationAttribute), QVariant(QString()));
    EXPECT_FALSE(values.isNull(HSSnippet::abbreviationAttribute)) << "empty is not null";
    EXPECT_EQ(values.value(HSSnippet::titleIsCustomAttribute), QVariant(true));
    EXPECT_EQ(values.integer(HSSnippet::useCountAttribute), -7);
    EXPECT_EQ(values.value(HSSnippet::creationDateAttribute), QVariant(qint64(1'700'000'000'123)));
    EXPECT_EQ(values.value(HSSnippet::plainTextAttribute), QVariant(QStringLiteral("long")));
    EXPECT_EQ(values.value(HSSnippet::textAttribute), QVariant(QByteArray("rtfd")));
    EXPECT_EQ(values.target(HSSnippet::categoryAttribute), &folder);
    EXPECT_TRUE(values.isNull(HSSnippet::deletionDateAttribute));
    EXPECT_FALSE(values.value(HSSnippet::numberOFImagesStringAttribute).isValid());
}

TEST(RecordValuesTest, ChangingOneTextKeepsTheOthers)
{
    RecordValues values(snippetEntity());
    values.setValue(HSSnippet::uuidAttribute, QStringLiteral("uuid"));
    values.setValue(HSSnippet::abbreviationAttribute, QStringLiteral("ab→"));
    values.setValue(HSSnippet::titleAttribute, QStringLiteral("title"));
    values.setValue(HSSnippet::uuidAttribute, QStringLiteral("a longer ünïcödé uuid ✓"));
    values.setValue(HSSnippet::titleAttribute, QVariant());

    EXPECT_EQ(values.value(HSSnippet::uuidAttribute).toString(), QStringLiteral("a longer ünïcödé uuid ✓"));
    EXPECT_EQ(values.value(HSSnippet::abbreviationAttribute).toString(), QStringLiteral("ab→"));
    EXPECT_TRUE(values.isNull(HSSnippet::titleAttribute));
    values.setValue(HSSnippet::textAttribute, QVariant());
    values.setValue(HSSnippet::useCountAttribute, QVariant());
    EXPECT_TRUE(values.isNull(HSSnippet::textAttribute));
    EXPECT_EQ(values.integer(HSSnippet::useCountAttribute), 0);
}

} // namespace
