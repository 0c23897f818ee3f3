#pragma once

#include "../store/StoreTestSupport.h"
#include "macros/MacroEngineServices.h"
#include "store/HSCategory.h"
#include "store/HSSnippet.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "transfer/HSSnippetImporter.h"

#include <QEventLoop>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

inline QString fixture(const QString &name)
{
    return QStringLiteral(TRANSFER_FIXTURES "/") + name;
}

inline QUrl fixtureUrl(const QString &name)
{
    return QUrl::fromLocalFile(fixture(name));
}

// A store test whose importer tells the user through a list instead of boxes.
class TransferTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        installMacroEngineServices();
        HSSnippetImporter::resetForTesting();
        HSSnippetImporter::shared().setUserMessenger([this](const QString &title, const QString &message) {
            messages << title + QStringLiteral(": ") + message;
        });
    }
    void TearDown() override
    {
        HSSnippetImporter::resetForTesting();
        StoreTest::TearDown();
    }

    QList<HSSnippet *> import(const QList<QUrl> &urls, HSCategory *folder = nullptr, bool plain = false)
    {
        QList<HSSnippet *> imported;
        HSSnippetImporter::shared().importSnippets(folder, urls, plain, controller().context(),
                                                   [&imported](const QList<HSSnippet *> &made) { imported = made; });
        waitUntilImported();
        return imported;
    }
    QList<HSSnippet *> importRecords(const QList<SnippetRecord> &records, HSCategory *folder = nullptr,
                                     bool plain = false)
    {
        QList<HSSnippet *> imported;
        HSSnippetImporter::shared().importRecords(records, {folder, plain, controller().context()},
                                                  [&imported](const QList<HSSnippet *> &made) { imported = made; });
        waitUntilImported();
        return imported;
    }
    // A large import goes on from the event loop.
    static void waitUntilImported()
    {
        HSSnippetImporter &importer = HSSnippetImporter::shared();
        QEventLoop untilImported;
        QObject::connect(&importer, &HSSnippetImporter::importFinished, &untilImported, &QEventLoop::quit);
        if (importer.isImporting())
            untilImported.exec();
    }
    HSSnippet *withAbbreviation(const QString &abbreviation)
    {
        for (HSSnippet *snippet : controller().allSnippets()) {
            if (snippet->abbreviation() == abbreviation)
                return snippet;
        }
        return nullptr;
    }
    HSCategory *folderNamed(const QString &title)
    {
        for (HSCategory *category : controller().context()->objects<HSCategory>()) {
            if (category->storedTitle() == title)
                return category;
        }
        return nullptr;
    }
    int foldersNamed(const QString &title)
    {
        int count = 0;
        for (HSCategory *category : controller().context()->objects<HSCategory>())
            count += category->storedTitle() == title ? 1 : 0;
        return count;
    }

    QStringList messages;
};
