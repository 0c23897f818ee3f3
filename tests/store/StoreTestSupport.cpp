/*
 * Fixture support for store tests. Each test starts and ends with the shared persistence
 * controller and the snippet usage record reset, so no state carries over between tests; reopen
 * repeats that reset mid-test so the next controller use reads the file again. The helpers build
 * plain-text snippets in the shared context, write a non-store file where the store lives, and
 * save changes through a separate store connection under the share tool's author.
 */
#include "StoreTestSupport.h"

#include "richtext/RichText.h"
#include "store/ManagedObjectContext.h"
#include "store/ObjectStore.h"
#include "store/PersistenceController.h"
#include "store/Snippet.h"
#include "store/StoreHistory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

void StoreTest::SetUp()
{
    IsolatedTest::SetUp();
    PersistenceController::resetForTesting();
    Snippet::resetUsageRecordForTesting();
}

void StoreTest::TearDown()
{
    PersistenceController::resetForTesting();
    Snippet::resetUsageRecordForTesting();
    IsolatedTest::TearDown();
}

PersistenceController &StoreTest::controller()
{
    return PersistenceController::shared();
}

QString StoreTest::storeFile() const
{
    return rootPath() + QStringLiteral("/data/Q4XK7N2PLM.com.halvorn-software.Zorvan-Scrivel/private.sqlite");
}

QByteArray StoreTest::writeUnreadableStore() const
{
    QDir().mkpath(QFileInfo(storeFile()).absolutePath());
    // 4096 bytes of 'x' carry no SQLite header, so opening the file as a store fails; the bytes
    // are returned even if the write did not happen.
    const QByteArray garbage(4096, 'x');
    QFile file(storeFile());
    if (file.open(QIODevice::WriteOnly))
        file.write(garbage);
    return garbage;
}

void StoreTest::reopen()
{
    PersistenceController::resetForTesting();
    Snippet::resetUsageRecordForTesting();
}

Snippet *StoreTest::makeSnippet(const QString &abbreviation, int caseRule, const QString &text)
{
    auto *snippet = controller().context()->insertNewObject<Snippet>();
    snippet->setType(SnippetType::plainText);
    // An empty text becomes "text of " plus the abbreviation, so "hi" gets "text of hi".
    snippet->setPlainTextForPlainType(text.isEmpty() ? QStringLiteral("text of ") + abbreviation : text);
    snippet->setAbbreviation(abbreviation);
    snippet->setCaseSensitivityType(CaseSensitivityType(caseRule));
    return snippet;
}

QByteArray rtfdOfText(const QString &text)
{
    QTextDocument document;
    document.setPlainText(text);
    return RichText::writeRtfd(document);
}

void StoreTest::changeAsAnotherWriter(const std::function<void(ManagedObjectContext &)> &change)
{
    ObjectStore store;
    QString error;
    // ASSERT_TRUE returns from this function on failure, so `change` never runs against a store
    // that did not open or load.
    ASSERT_TRUE(store.open(storeFile(), &error)) << error.toStdString();
    ManagedObjectContext other(&store, false);
    other.setTransactionAuthor(QString::fromLatin1(kShareExtensionAuthor));
    ASSERT_TRUE(other.loadAll(&error)) << error.toStdString();
    change(other);
    ASSERT_TRUE(other.save(&error)) << error.toStdString();
}
