// The store read on a thread of its own while the application starts: the
// first use of the records waits for it and finds everything, the records
// live on the main thread afterwards, a refused store is reported as from a
// load in the foreground, and a controller dropped while loading goes cleanly.
#include "StoreTestSupport.h"
#include "store/Category.h"
#include "store/Snippet.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QThread>

namespace {

class BackgroundLoadTest : public StoreTest
{
protected:
    // A store of `count` snippets in one folder, saved and closed.
    void storeSnippets(int count)
    {
        QList<Snippet *> snippets;
        for (int i = 0; i < count; ++i)
            snippets << makeSnippet(QStringLiteral("abbr%1").arg(i), 0, QStringLiteral("text %1").arg(i));
        controller().newFolder(snippets)->setTitle(QStringLiteral("Work"));
        ASSERT_TRUE(controller().save());
        PersistenceController::resetForTesting();
    }
};

TEST_F(BackgroundLoadTest, firstUseWaitsForTheLoadAndFindsEveryRecordOnTheMainThread)
{
    storeSnippets(2000);
    PersistenceController &store = PersistenceController::shared();
    QSignalSpy loaded(&store, &PersistenceController::loaded);
    store.loadInBackground();

    // Asked at once, as a key typed during the start asks.
    Snippet *last = store.snippetForAbbreviation(QStringLiteral("abbr1999"));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->plainText(), QStringLiteral("text 1999"));
    ASSERT_NE(last->category(), nullptr);
    EXPECT_EQ(last->category()->title(), QStringLiteral("Work"));
    EXPECT_EQ(store.allSnippets().size(), 2000);
    EXPECT_TRUE(store.isLoaded());

    ManagedObjectContext *context = store.context();
    EXPECT_EQ(context->thread(), QThread::currentThread());
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(loaded.count(), 1);

    // Saving and putting off work on the records works as for a store loaded in the foreground.
    last->setPlainTextForPlainType(QStringLiteral("changed"));
    ASSERT_TRUE(store.save());
    reopen();
    EXPECT_EQ(controller().snippetForAbbreviation(QStringLiteral("abbr1999"))->plainText(), QStringLiteral("changed"));
}

TEST_F(BackgroundLoadTest, loadFinishedByTheEventLoopAnnouncesItself)
{
    storeSnippets(10);
    PersistenceController &store = PersistenceController::shared();
    QSignalSpy loaded(&store, &PersistenceController::loaded);
    store.loadInBackground();
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_TRUE(store.isLoaded());
    EXPECT_EQ(store.allSnippets().size(), 10);
}

TEST_F(BackgroundLoadTest, refusedStoreIsReportedAndLeftAsItWas)
{
    const QByteArray garbage = writeUnreadableStore();
    QFile file(storeFile());

    PersistenceController &store = PersistenceController::shared();
    QSignalSpy failed(&store, &PersistenceController::storeOpenFailed);
    store.loadInBackground();
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_FALSE(store.isStoreAvailable());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage);
}

TEST_F(BackgroundLoadTest, controllerDroppedWhileLoadingGoesCleanly)
{
    storeSnippets(2000);
    PersistenceController::shared().loadInBackground();
    PersistenceController::resetForTesting();
    // The next controller reads the same file and finds everything.
    EXPECT_EQ(PersistenceController::shared().allSnippets().size(), 2000);
}

} // namespace
