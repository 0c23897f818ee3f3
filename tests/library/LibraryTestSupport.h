#pragma once

#include "library/FoldedSnippetTexts.h"
#include "platform/ServiceRegistry.h"
#include "shell/NavigationModel.h"
#include "shell/PersistenceShellStore.h"
#include "shell/SheetsModel.h"
#include "shell/ShellStoreNavigation.h"
#include "shell/SnippetListModel.h"
#include "store/Category.h"
#include "store/Snippet.h"
#include "store/LegacySettingsController.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/SettingsController.h"
#include "store/StoreHooks.h"
#include "store/StoreTestSupport.h"

#include <QDateTime>
#include <QLocale>

// A store with a small, realistic collection: folders, every type, used and
// trashed snippets, with fixed creation dates so that orders are known.
class LibraryTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        SettingsController::resetForTesting();
        LegacySettingsController::resetForTesting();
        NavigationModel::resetForTesting();
        SheetsModel::resetForTesting();
        SnippetListModel::resetForTesting();
        FoldedSnippetTexts::resetForTesting();
        // Quotation marks and digit grouping as an English desktop shows them.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void TearDown() override
    {
        FoldedSnippetTexts::resetForTesting();
        NavigationModel::resetForTesting();
        SheetsModel::resetForTesting();
        SnippetListModel::resetForTesting();
        QLocale::setDefault(QLocale::c());
        StoreTest::TearDown();
    }

    // The store's way to the shared models and the shell's way to the store,
    // as the application connects them.
    void connectStoreAndShell()
    {
        ServiceRegistry::install<ShellStore>(std::make_shared<PersistenceShellStore>());
        ServiceRegistry::install<StoreNavigation>(std::make_shared<ShellStoreNavigation>());
    }

    Category *makeFolder(const QString &title, int sort, SourceType source = SourceType::Folders)
    {
        auto *folder = controller().context()->insertNewObject<Category>();
        folder->setTitle(title);
        folder->setType(CategoryType::Folder);
        folder->setSourceTypePrimitive(source);
        folder->setSort(sort);
        return folder;
    }

    // `minutesAgo` sets the creation and modification dates.
    Snippet *add(const QString &title, const QString &abbreviation, const QString &text, int minutesAgo,
                   Category *folder = nullptr, SnippetType type = SnippetType::plainText, int useCount = 0)
    {
        auto *snippet = controller().context()->insertNewObject<Snippet>();
        snippet->setType(type);
        snippet->setPlainTextForPlainType(text);
        if (!abbreviation.isEmpty())
            snippet->setAbbreviation(abbreviation);
        snippet->applyTitle(title);
        snippet->setCategoryPrimitive(folder);
        snippet->setPrimitiveValue(Snippet::useCountAttribute, useCount);
        const QDateTime date = QDateTime::currentDateTime().addSecs(-60 * minutesAgo);
        snippet->setCreationDate(date);
        snippet->setModifiedDate(date);
        return snippet;
    }

    // Work (folder): Greeting (grt, used 5), Signature (sig, used 5), Address
    // Personal (folder): Café order (cafe, used 1)
    // No folder: Code sample (code), Bold note (formatted), Old draft (trashed)
    void makeCollection()
    {
        work = makeFolder(QStringLiteral("Work"), 0);
        personal = makeFolder(QStringLiteral("Personal"), 1);
        greeting = add(QStringLiteral("Greeting"), QStringLiteral("grt"), QStringLiteral("Hello there"), 60, work,
                       SnippetType::plainText, 5);
        signature = add(QStringLiteral("Signature"), QStringLiteral("sig"), QStringLiteral("Kind regards, Ana"), 50,
                        work, SnippetType::plainText, 5);
        address = add(QStringLiteral("Address"), QString(), QStringLiteral("Main Street 1"), 40, work);
        cafe = add(QStringLiteral("Café order"), QStringLiteral("cafe"), QStringLiteral("Flat white, oat milk"), 30,
                   personal, SnippetType::plainText, 1);
        code = add(QStringLiteral("Code sample"), QStringLiteral("code"), QStringLiteral("let x = 1;"), 20, nullptr,
                   SnippetType::code);
        bold = add(QStringLiteral("Bold note"), QString(), QStringLiteral("Remember the milk"), 10, nullptr,
                   SnippetType::formatted);
        draft = add(QStringLiteral("Old draft"), QStringLiteral("old"), QStringLiteral("Hello again"), 5);
        draft->setDeletionDate(QDateTime::currentDateTime().addDays(-1));
        controller().save();
    }

    Category *work = nullptr;
    Category *personal = nullptr;
    Snippet *greeting = nullptr;
    Snippet *signature = nullptr;
    Snippet *address = nullptr;
    Snippet *cafe = nullptr;
    Snippet *code = nullptr;
    Snippet *bold = nullptr;
    Snippet *draft = nullptr;
};

// The collection above in a store connected to the shell as the application
// connects them, past launch, with no real delay between category changes.
class ConnectedLibraryTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        connectStoreAndShell();
        makeCollection();
        NavigationModel::shared().finishInitiating();
        NavigationModel::shared().setClockForTesting([this] { return m_clock += 1000; });
    }

private:
    qint64 m_clock = 0;
};

inline QStringList titlesOf(const QList<Snippet *> &snippets)
{
    QStringList titles;
    for (Snippet *snippet : snippets)
        titles << snippet->title();
    return titles;
}
