#include "StoreTestSupport.h"

#include "richtext/RichText.h"
#include "store/Snippet.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"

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
