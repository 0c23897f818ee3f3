/*
 * Gives transfer tests a store fixture whose shared importer reports to the messages list instead
 * of showing boxes, along with helpers that run an import to its end and find what it made. SetUp
 * resets the importer singleton after the store is up and the macro services are installed, and
 * TearDown resets it again before the store is torn down. import and importRecords hand the
 * folder, plain flag and context to the importer with a completion callback. They then wait on the
 * event loop while it is still importing and return the snippets the callback last received.
 */
#pragma once

#include "../store/StoreTestSupport.h"
#include "macros/MacroEngineServices.h"
#include "store/Category.h"
#include "store/Snippet.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "transfer/SnippetImporter.h"

#include <QEventLoop>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// Every fixture path lies under the TRANSFER_FIXTURES folder set by the build.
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
        SnippetImporter::resetForTesting();
        // Each report is stored as one "title: message" entry, in the order the reports arrive.
        SnippetImporter::shared().setUserMessenger([this](const QString &title, const QString &message) {
            messages << title + QStringLiteral(": ") + message;
        });
    }
    void TearDown() override
    {
        SnippetImporter::resetForTesting();
        StoreTest::TearDown();
    }

    QList<Snippet *> import(const QList<QUrl> &urls, Category *folder = nullptr, bool plain = false)
    {
        QList<Snippet *> imported;
        // The callback fills the local list by reference; if it never fires, an empty list is
        // returned.
        SnippetImporter::shared().importSnippets(folder, urls, plain, controller().context(),
                                                   [&imported](const QList<Snippet *> &made) { imported = made; });
        waitUntilImported();
        return imported;
    }
    QList<Snippet *> importRecords(const QList<SnippetRecord> &records, Category *folder = nullptr,
                                     bool plain = false)
    {
        QList<Snippet *> imported;
        SnippetImporter::shared().importRecords(records, {folder, plain, controller().context()},
                                                  [&imported](const QList<Snippet *> &made) { imported = made; });
        waitUntilImported();
        return imported;
    }
    // A large import goes on from the event loop.
    static void waitUntilImported()
    {
        SnippetImporter &importer = SnippetImporter::shared();
        QEventLoop untilImported;
        // The connection is made before isImporting is checked, so a finish emitted from the loop
        // quits it; an import already done skips the loop.
        QObject::connect(&importer, &SnippetImporter::importFinished, &untilImported, &QEventLoop::quit);
        if (importer.isImporting())
            untilImported.exec();
    }
    Snippet *withAbbreviation(const QString &abbreviation)
    {
        // Returns the first match in allSnippets order, or nullptr when no snippet has the
        // abbreviation.
        for (Snippet *snippet : controller().allSnippets()) {
            if (snippet->abbreviation() == abbreviation)
                return snippet;
        }
        return nullptr;
    }
    Category *folderNamed(const QString &title)
    {
        // Matches on storedTitle; with several folders of one title, the first listed by the
        // context is returned.
        for (Category *category : controller().context()->objects<Category>()) {
            if (category->storedTitle() == title)
                return category;
        }
        return nullptr;
    }
    int foldersNamed(const QString &title)
    {
        // Counts every category with the title, so a duplicate folder shows as a count above one.
        int count = 0;
        for (Category *category : controller().context()->objects<Category>())
            count += category->storedTitle() == title ? 1 : 0;
        return count;
    }

    // Filled by the messenger installed in SetUp; gtest builds a new fixture for each test, so the
    // list starts empty every time.
    QStringList messages;
};
