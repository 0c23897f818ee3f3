#pragma once

#include "store/HSSnippet.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/SettingsController.h"
#include "support/TestEnvironment.h"

#include <QList>
#include <QString>

#include <utility>

// Base of the tests that start the real application: settings that let it
// type (abbreviations and Auto-Paste on, no sound, no welcome window) and a
// store written beforehand.
class ApplicationTest : public IsolatedTest
{
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        PersistenceController::resetForTesting();
        HSSnippet::resetUsageRecordForTesting();
        SettingsController &settings = SettingsController::shared();
        settings.setAbbreviationsEnabled(true);
        settings.setAutoPasteEnabled(true);
        settings.setPlaySound(false);
        // The welcome window would take the focus from the target.
        settings.setWelcomeViewHasBeenShown(true);
    }

    void TearDown() override
    {
        PersistenceController::resetForTesting();
        HSSnippet::resetUsageRecordForTesting();
        IsolatedTest::TearDown();
    }

    QString storeFile() const
    {
        return rootPath() + QStringLiteral("/data/Q4XK7N2PLM.com.halvorn-software.Zorvan-Scrivel/private.sqlite");
    }

    // Writes plain-text snippets into the store and closes it for the application.
    static void storeSnippets(const QList<std::pair<QString, QString>> &abbreviationsAndTexts)
    {
        ManagedObjectContext *context = PersistenceController::shared().context();
        for (const auto &[abbreviation, text] : abbreviationsAndTexts) {
            auto *snippet = context->insertNewObject<HSSnippet>();
            snippet->setType(SnippetType::plainText);
            snippet->setPlainTextForPlainType(text);
            snippet->setAbbreviation(abbreviation);
        }
        ASSERT_TRUE(PersistenceController::shared().save());
        PersistenceController::resetForTesting();
    }
};
