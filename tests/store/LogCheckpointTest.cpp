#include "StoreTestSupport.h"
#include "store/ManagedObjectContext.h"
#include "store/ObjectStore.h"
#include "store/PersistenceController.h"
#include "store/Snippet.h"

#include <QFileInfo>

namespace {

using LogCheckpointTest = StoreTest;

// Saves of long texts fill the write-ahead log quickly. It is copied into the
// store file by a connection of its own, while the store stays open, and
// what was saved reads back whole after a restart.
TEST_F(LogCheckpointTest, ALongLogIsCopiedIntoTheStoreFileWhileTheStoreStaysOpen)
{
    ASSERT_TRUE(controller().save());
    reopen();
    const QString text = QString(QStringLiteral("a long text of many words ")).repeated(40'000);
    {
        ObjectStore store;
        QString error;
        ASSERT_TRUE(store.open(storeFile(), &error)) << error.toStdString();
        ManagedObjectContext context(&store, false);
        ASSERT_TRUE(context.loadAll(&error)) << error.toStdString();
        const qint64 sizeBefore = QFileInfo(storeFile()).size();
        for (int i = 0; i < 6; ++i) {
            auto *snippet = context.insertNewObject<Snippet>();
            snippet->setPrimitiveValue(Snippet::plainTextAttribute, text + QString::number(i));
            ASSERT_TRUE(context.save(&error)) << error.toStdString();
        }
        EXPECT_TRUE(waitUntil([&store] { return store.logCheckpointsDone() > 0; }, 30000))
            << "the log was never copied off the saving thread";
        EXPECT_TRUE(waitUntil([&] { return QFileInfo(storeFile()).size() > sizeBefore + 4 * 1024 * 1024; }, 30000))
            << "the store file holds " << QFileInfo(storeFile()).size() << " bytes";
    }
    QString error;
    ObjectStore store;
    ASSERT_TRUE(store.open(storeFile(), &error)) << error.toStdString();
    ManagedObjectContext context(&store, false);
    ASSERT_TRUE(context.loadAll(&error)) << error.toStdString();
    int found = 0;
    for (ManagedObject *object : context.registeredObjects(EntityKind::Snippet))
        found += static_cast<Snippet *>(object)->plainText().startsWith(text) ? 1 : 0;
    EXPECT_EQ(found, 6);
}

} // namespace
