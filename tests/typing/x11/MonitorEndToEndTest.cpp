// The keyboard monitor and the insertion engine as the application starts
// them (XRecord tap, xkb layout, XTest synthesis, the real clipboard), with
// xdotool typing into a separate target window: what the target ends up with.
#include "app/LinuxPlatformServices.h"
#include "platform/KeyboardLayout.h"
#include "platform/ServiceRegistry.h"
#include "platform/fake/FakeExpansionSoundPlayer.h"
#include "platform/fake/FakeUserNotifications.h"
#include "platform/x11/SynthesizedKeyLog.h"
#include "platform/x11/X11FrontmostApplication.h"
#include "platform/x11/XRecordEventTap.h"
#include "store/SettingsController.h"
#include "support/PasteTargetProcess.h"
#include "support/TestEnvironment.h"
#include "typing/AbbreviationsMonitor.h"
#include "typing/AccessibilityManager.h"
#include "typing/CapitalizationBlackListStore.h"
#include "typing/KeyboardMonitorStartup.h"
#include "typing/PasteController.h"
#include "typing/PasteControllerMonitorInserter.h"
#include "typing/SoundManager.h"

#include <QHash>
#include <QSignalSpy>
#include <QTest>

namespace {

// Snippets by abbreviation, under each snippet's case rule, with the resolver
// the engine's adapter uses to find a snippet's text by its identifier.
class FixtureSnippetStore : public MonitorSnippetStore
{
public:
    MonitorSnippet &add(const QString &abbreviation, const QString &text,
                        CaseSensitivityType caseSensitivity = CaseSensitivityType::CaseSensitive)
    {
        MonitorSnippet snippet;
        snippet.identifier = QStringLiteral("snippet-") + abbreviation;
        snippet.caseSensitivity = caseSensitivity;
        m_texts.insert(snippet.identifier, text);
        return m_snippets[abbreviation] = snippet;
    }

    std::optional<MonitorSnippet> snippetForAbbreviation(const QString &typedText) override
    {
        for (auto it = m_snippets.cbegin(); it != m_snippets.cend(); ++it) {
            const Qt::CaseSensitivity rule
                = it->caseSensitivity == CaseSensitivityType::CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
            if (it.key().compare(typedText, rule) == 0)
                return *it;
        }
        return std::nullopt;
    }
    bool isExcluded(const QString &applicationIdentifier) override { return excluded.contains(applicationIdentifier); }

    PasteControllerMonitorInserter::Resolver resolver()
    {
        return [this](const QString &identifier) -> std::optional<PasteControllerMonitorInserter::ResolvedSnippet> {
            if (!m_texts.contains(identifier))
                return std::nullopt;
            auto text = std::make_unique<QTextDocument>();
            text->setPlainText(m_texts.value(identifier));
            return PasteControllerMonitorInserter::ResolvedSnippet{std::move(text), InsertedSnippet{},
                                                                   [this] { ++uses; }, {}};
        };
    }

    QStringList excluded;
    int uses = 0;

private:
    QHash<QString, MonitorSnippet> m_snippets;
    QHash<QString, QString> m_texts;
};

void setLayout(const QString &layout)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("setxkbmap"), {layout}), 0);
}

class MonitorEndToEndTest : public IsolatedTest
{
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        setLayout(QStringLiteral("us"));
        resetSingletons();
        installLinuxPlatformServices();
        ServiceRegistry::install<UserNotifications>(std::make_shared<FakeUserNotifications>());
        ServiceRegistry::install<ExpansionSoundPlayer>(std::make_shared<FakeExpansionSoundPlayer>());
        ServiceRegistry::install<MonitorSnippetStore>(store);
        ServiceRegistry::install<MonitorInserter>(std::make_shared<PasteControllerMonitorInserter>(store->resolver()));

        SettingsController &settings = SettingsController::shared();
        settings.setAbbreviationsEnabled(true);
        settings.setAutoPasteEnabled(true);
        settings.setPlaySound(false);
        store->add(QStringLiteral("thx"), QStringLiteral("Thanks"));

        ASSERT_TRUE(target.start());
        ASSERT_TRUE(waitUntil(
            [this] {
                const std::optional<RunningApplication> active = frontmost.activeApplication();
                return active && active->processId == target.processId;
            },
            10000))
            << "the target window never became active";
        targetIdentifier = frontmost.activeApplication()->bundleIdentifier;
        ASSERT_TRUE(target.copyToClipboard(QStringLiteral("user words")));

        startKeyboardMonitor();
        ASSERT_TRUE(waitUntil([] { return AbbreviationsMonitor::shared().isMonitoring(); }));
    }

    void TearDown() override
    {
        target.stop();
        resetSingletons();
        setLayout(QStringLiteral("us"));
        IsolatedTest::TearDown();
    }

    static void resetSingletons()
    {
        AbbreviationsMonitor::resetForTesting();
        PasteController::resetForTesting();
        SoundManager::resetForTesting();
        AccessibilityManager::resetForTesting();
        CapitalizationBlackListStore::resetForTesting();
    }

    static bool type(const QString &text)
    {
        return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
    }
    static bool keys(const QStringList &names)
    {
        return xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} + names);
    }

    // The target's first field holds `expected` once nothing more can reach
    // it: no insertion or replay runs, and the X server has handled every key
    // we sent (the tap has seen them all).
    ::testing::AssertionResult fieldSettlesOn(const QString &expected)
    {
        const auto settled = [&] {
            return target.fields[0] == expected && !PasteController::shared().isPerformingAPaste()
                && SynthesizedKeyLog::shared().isEmpty();
        };
        if (!waitUntil(settled, 8000))
            return ::testing::AssertionFailure() << "the field holds \"" << target.fields[0].toStdString() << '"';
        return ::testing::AssertionSuccess();
    }

    std::shared_ptr<FixtureSnippetStore> store = std::make_shared<FixtureSnippetStore>();
    X11FrontmostApplication frontmost;
    PasteTarget target;
    QString targetIdentifier;
};

TEST_F(MonitorEndToEndTest, DelimiterExpansionReplaysTheDelimiterUnlessItIsRemoved)
{
    ASSERT_TRUE(type(QStringLiteral("ok thx ")));
    EXPECT_TRUE(fieldSettlesOn(QStringLiteral("ok Thanks ")));
    EXPECT_EQ(store->uses, 1);

    SettingsController::shared().setRemoveTriggerKey(true);
    ASSERT_TRUE(type(QStringLiteral("thx ")));
    EXPECT_TRUE(fieldSettlesOn(QStringLiteral("ok Thanks Thanks")));
    EXPECT_EQ(store->uses, 2);

    // The user's clipboard is back, every type of it. A key event brings the
    // target's X server time past the last clipboard ownership.
    EXPECT_TRUE(waitUntil(
        [this] {
            return xdotool({QStringLiteral("key"), QStringLiteral("shift")}) && target.reportClipboard()
                && target.clipboardText == QStringLiteral("user words") && target.clipboardImageBytes > 0;
        },
        10000))
        << "the clipboard holds \"" << target.clipboardText.toStdString() << '"';
}

// A Left typed right after the delimiter reaches the field before the
// abbreviation is deleted: backspaces counted from the abbreviation's end
// would take the blank before it instead of the delimiter. The text stays as
// typed.
TEST_F(MonitorEndToEndTest, ACursorKeyRightAfterTheDelimiterLeavesTheTextAsTyped)
{
    // 10 ms apart: the Left lands well within the wait before the deletion.
    ASSERT_TRUE(xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("10")}
                        + QStringLiteral("o k space t h x space Left").split(u' ')));
    EXPECT_TRUE(fieldSettlesOn(QStringLiteral("ok thx ")));
    EXPECT_EQ(store->uses, 0);
}

TEST_F(MonitorEndToEndTest, LastSymbolExpandsOnTheCompletingKey)
{
    SettingsController::shared().setAbbreviationsTriggerType(AbbreviationTriggerType::lastSymbol);
    ASSERT_TRUE(type(QStringLiteral("a thx")));
    EXPECT_TRUE(fieldSettlesOn(QStringLiteral("a Thanks")));
}

TEST_F(MonitorEndToEndTest, WithinWordSuffixesAndAdaptedCase)
{
    store->add(QStringLiteral("at"), QStringLiteral("[at]"));
    store->add(QStringLiteral("brb"), QStringLiteral("be right back"),
               CaseSensitivityType::AdaptSnippettoCaseOfAbbreviation);
    SettingsController::shared().setExpandAbbreviationWithinWord(true);
    ASSERT_TRUE(type(QStringLiteral("chat Brb ")));
    EXPECT_TRUE(fieldSettlesOn(QStringLiteral("ch[at] Be right back ")));
}

TEST_F(MonitorEndToEndTest, KeysTypedStraightThroughAnExpansionFollowTheSnippetInOrder)
{
    QSignalSpy ended(&PasteController::shared(), &PasteController::insertionEnded);
    QString expected;
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(type(QStringLiteral("thx and more ")));
        expected += QStringLiteral("Thanks and more ");
        EXPECT_TRUE(fieldSettlesOn(expected));
        // Each round starts once the last insertion has given the clipboard back.
        ASSERT_TRUE(waitUntil([&] { return ended.size() > round; }));
    }
}

// The next abbreviation arrives while the last one is still being typed:
// the held keys are replayed one by one, and the one that completes it
// starts the next insertion.
TEST_F(MonitorEndToEndTest, AbbreviationsTypedStraightThroughOneAnotherAllExpand)
{
    ASSERT_TRUE(type(QStringLiteral("thx a thx b thx c ")));
    EXPECT_TRUE(fieldSettlesOn(QStringLiteral("Thanks a Thanks b Thanks c ")));
}

TEST_F(MonitorEndToEndTest, NeverExpandApplicationsAndFoldersForOtherApplicationsLeaveTheText)
{
    MonitorSnippet &elsewhere = store->add(QStringLiteral("sig"), QStringLiteral("Signature"));
    elsewhere.hasFolder = true;
    elsewhere.scope = FolderExpansionScope::OnlyTheseApplications;
    elsewhere.allowedApplications = {QStringLiteral("org.example.OtherEditor")};
    ASSERT_TRUE(type(QStringLiteral("sig thx ")));
    EXPECT_TRUE(fieldSettlesOn(QStringLiteral("sig Thanks ")));

    store->excluded = {targetIdentifier};
    ASSERT_TRUE(type(QStringLiteral("thx ")));
    EXPECT_TRUE(fieldSettlesOn(QStringLiteral("sig Thanks thx ")));
}

TEST_F(MonitorEndToEndTest, SentencesStartUpperCaseAndDoubleCapitalsAreReduced)
{
    SettingsController &settings = SettingsController::shared();
    settings.setBeginNewSentencesWithUppercase(true);
    settings.setCorrectDoubleUppercaseLettersEnabled(true);
    ASSERT_TRUE(type(QStringLiteral("the end. then TAble ")));
    EXPECT_TRUE(fieldSettlesOn(QStringLiteral("the end. Then Table ")));
}

TEST_F(MonitorEndToEndTest, AGermanLayoutWithADeadKeyAndALayoutChangeWhileRunning)
{
    store->add(QStringLiteral("café"), QStringLiteral("Kaffee"));
    store->add(QStringLiteral("zy"), QStringLiteral("[zy]"));
    QSignalSpy layoutChanged(ServiceRegistry::get<KeyboardLayout>(), &KeyboardLayout::layoutChanged);
    auto *tap = qobject_cast<XRecordEventTap *>(ServiceRegistry::get<EventTap>());
    ASSERT_NE(tap, nullptr);
    QSignalSpy tapReloaded(tap, &XRecordEventTap::keymapReloaded);
    setLayout(QStringLiteral("de"));
    // The monitor's layout and the tap's thread both read the new keymap.
    ASSERT_TRUE(waitUntil([&] { return !layoutChanged.isEmpty() && !tapReloaded.isEmpty(); }));

    // On de, y and z have swapped places: the keys are told by the new keymap.
    ASSERT_TRUE(keys({QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("f"), QStringLiteral("dead_acute"),
                      QStringLiteral("e"), QStringLiteral("space"), QStringLiteral("z"), QStringLiteral("y"),
                      QStringLiteral("space")}));
    EXPECT_TRUE(fieldSettlesOn(QStringLiteral("Kaffee [zy] ")));
}

} // namespace
