#pragma once

#include "E2eProcesses.h"
#include "store/Snippet.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/SettingsController.h"
#include "support/TestEnvironment.h"

#include <functional>
#include <optional>

// The running application under a real X display, started as a user starts
// it over a store and settings written beforehand, typed at with xdotool in
// a separate target window, and stopped with SIGTERM.
class ApplicationTest : public IsolatedTest
{
protected:
    static inline const QString kMonitorRuns = QStringLiteral("Adding Monitor for Events");
    static inline const QString kUserClipboard = QStringLiteral("user words");

    void SetUp() override
    {
        IsolatedTest::SetUp();
        PersistenceController::resetForTesting();
        Snippet::resetUsageRecordForTesting();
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
        Snippet::resetUsageRecordForTesting();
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
            auto *snippet = context->insertNewObject<Snippet>();
            snippet->setType(SnippetType::plainText);
            snippet->setPlainTextForPlainType(text);
            snippet->setAbbreviation(abbreviation);
        }
        ASSERT_TRUE(PersistenceController::shared().save());
        PersistenceController::resetForTesting();
    }

    // What the store holds for an abbreviation after the application ended.
    static std::optional<int> storedUseCount(const QString &abbreviation)
    {
        PersistenceController::resetForTesting();
        Snippet::resetUsageRecordForTesting();
        const Snippet *snippet = PersistenceController::shared().snippetForAbbreviation(abbreviation);
        return snippet ? std::optional<int>(snippet->useCount()) : std::nullopt;
    }

    // Starts the application and waits until its keyboard monitor runs.
    void launch(const QStringList &arguments = {})
    {
        application.start(arguments);
        ASSERT_TRUE(application.waitForLine(kMonitorRuns)) << application.log().toStdString();
    }

    void startTarget(const QStringList &arguments = {})
    {
        ASSERT_TRUE(target.start(arguments));
        ASSERT_TRUE(activate(target)) << "the target window never became active";
        ASSERT_TRUE(target.copyToClipboard(kUserClipboard));
    }

    // The user's clipboard comes back once the target has fetched the pasted
    // text and the restore delay has passed.
    void expectUserClipboardBack()
    {
        const bool restored = waitUntil(
            [this] {
                // A key event brings the target's X server time past the last
                // clipboard ownership, as the user's own paste would.
                return pressKeys(QStringLiteral("shift")) && target.reportClipboard()
                    && target.clipboardText == kUserClipboard && target.clipboardImageBytes > 0;
            },
            10000);
        EXPECT_TRUE(restored) << "the clipboard holds \"" << target.clipboardText.toStdString() << "\" and "
                              << target.clipboardImageBytes << " bytes of image";
    }

    // In the main window: a new snippet, its text typed over with `text`, a
    // text field from Ctrl+2 labelled `label` in the sheet that opens (then
    // `inSheet` runs) and saved with Ctrl+Home.
    void makeSnippetWithTextField(const QString &text, const QString &label, const std::function<void()> &inSheet = {})
    {
        ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+n")));
        ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(typeKeys(text));
        ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+2")));
        ASSERT_TRUE(waitUntil([] { return !visibleWindowsNamed(QStringLiteral("^Edit Macro")).isEmpty(); }, 10000))
            << "the macro sheet never opened\n"
            << application.log().toStdString();
        ASSERT_TRUE(typeKeys(label));
        if (inSheet)
            inSheet();
        ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+Home")));
        ASSERT_TRUE(waitUntil([] { return visibleWindowsNamed(QStringLiteral("^Edit Macro")).isEmpty(); }, 10000))
            << "the macro sheet never closed\n"
            << application.log().toStdString();
    }

    RunningApplication application;
    PasteTarget target;
};
