#include "HelpWindowText.h"
#include "shell/HelpBook.h"
#include "store/CategoryType.h"
#include "store/LegacySettingsController.h"
#include "store/SettingsController.h"
#include "store/SettingsEnums.h"
#include "support/ClosingKeyChecks.h"
#include "support/TestEnvironment.h"
#include "typing/AccessibilityManager.h"

#include <QDesktopServices>
#include <QScreen>
#include <QTest>

namespace {

struct TopicCase {
    const char *topic;
    const char *heading;
};

class HelpWindowTest : public IsolatedTest
{
protected:
    void TearDown() override
    {
        // Not only closed: the window deletes itself on close, later.
        delete HelpBook::window();
        IsolatedTest::TearDown();
    }
};

class HelpTopicsTest : public HelpWindowTest, public ::testing::WithParamInterface<TopicCase>
{};

// A topic link, wherever it is clicked, opens the application's own help
// window at that topic; no browser is needed.
TEST_P(HelpTopicsTest, aTopicLinkOpensTheHelpWindowAtItsHeading)
{
    HelpBook::handleHelpLinks();
    ASSERT_TRUE(QDesktopServices::openUrl(HelpBook::linkTo(QString::fromLatin1(GetParam().topic))));
    auto *help = qobject_cast<QTextBrowser *>(HelpBook::window());
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_TRUE(showsHeadingAtTop(help, QString::fromLatin1(GetParam().heading)));
}

INSTANTIATE_TEST_SUITE_P(Topics, HelpTopicsTest,
                         ::testing::Values(TopicCase{"Getting-Started", "First steps"},
                                           TopicCase{"Features", "Features"},
                                           TopicCase{"Smart-Snippets", "Smart Snippets"},
                                           TopicCase{"JavaScript-Snippets", "JavaScript Snippets"},
                                           TopicCase{"Keyboard-Access", "Keyboard access"},
                                           TopicCase{"Your-Data", "Where your data lives"}));

// The keyboard-access alert's "Open Help" hands its address to the desktop;
// the help window takes it.
TEST_F(HelpWindowTest, theKeyboardAccessAlertsHelpOpensTheHelpWindow)
{
    HelpBook::handleHelpLinks();
    ASSERT_TRUE(QDesktopServices::openUrl(QUrl(AccessibilityManager::helpPageUrl())));
    auto *help = qobject_cast<QTextBrowser *>(HelpBook::window());
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_TRUE(showsHeadingAtTop(help, QStringLiteral("Keyboard access")));
}

// The code sample is wider than a narrow window: the window is wide enough
// for it and lies wholly on the screen.
TEST_F(HelpWindowTest, theHelpWindowShowsTheCodeSampleWholeAndLiesOnTheScreen)
{
    auto *help = qobject_cast<QTextBrowser *>(HelpBook::openAt(QStringLiteral("JavaScript-Snippets")));
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_EQ(help->horizontalScrollBar()->maximum(), 0);
    const QRect screen = help->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(help->frameGeometry())) << help->frameGeometry().x() << "," << help->frameGeometry().y();
}

// The first steps describe the windows as they are: an abbreviation is given
// with the "+" of the list row or in Snippet Settings, and Return in the tray
// menu's search field inserts nothing until Down has highlighted a result.
TEST_F(HelpWindowTest, theFirstStepsDescribeWhatTheWindowsDo)
{
    auto *help = qobject_cast<QTextBrowser *>(HelpBook::openAt(QStringLiteral("Getting-Started")));
    ASSERT_NE(help, nullptr);
    const QString guide = help->toPlainText().simplified();
    struct Case {
        const char *text;
        bool said;
    };
    for (const Case c :
         {Case{"in the field above the text", false}, Case{"press Return or click a result", false},
          Case{"click the + at the end of the snippet's row", true}, Case{"Edit > Snippet Settings", true},
          Case{"press Down to highlight the first result and Return to insert it", true}})
        EXPECT_EQ(guide.contains(QString::fromUtf8(c.text)), c.said) << c.text;
}

// What the guide says of the settings and the lists is what they do: Space
// alone ends an abbreviation at first, ticking Abbreviations switches
// Auto-Paste on too (so "tick Auto-Paste too" would switch it off again), a
// pick in the tray menu while the editor is open selects the snippet there,
// and the sidebar's lists go by their names in the sidebar.
TEST_F(HelpWindowTest, theGuideSaysWhatTheSettingsAndListsDo)
{
    SettingsController &settings = SettingsController::shared();
    settings.setAbbreviationsEnabled(true);
    ASSERT_TRUE(settings.autoPasteEnabled());
    ASSERT_EQ(LegacySettingsController::shared().abbreviationDelimiterKey(), DelimiterKeys::space);

    auto *help = qobject_cast<QTextBrowser *>(HelpBook::openAt(QString()));
    ASSERT_NE(help, nullptr);
    const QString guide = help->toPlainText().simplified();
    struct Case {
        const char *text;
        bool said;
    };
    for (const Case c : {Case{"then a space, Tab or Return", false}, Case{"type the abbreviation and then a space.", true},
                         Case{"Tick Auto-Paste too", false}, Case{"This switches Auto-Paste on as well", true},
                         Case{"is selected in the editor instead of being inserted", true},
                         Case{"Examples, Macros,", false}, Case{"Settings shows the figures", false},
                         Case{"from the Settings submenu", false}})
        EXPECT_EQ(guide.contains(QString::fromUtf8(c.text)), c.said) << c.text;
    for (const CategoryType list : {CategoryType::AllSnippets, CategoryType::Popular, CategoryType::Examples,
                                    CategoryType::Macros, CategoryType::Trash})
        EXPECT_TRUE(guide.contains(title(list))) << title(list).toStdString();
}

// Titled "Help": the window manager adds the application's name after it.
TEST_F(HelpWindowTest, theHelpWindowIsTitledHelp)
{
    QWidget *help = HelpBook::openAt(QString());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Help"));
}

TEST_F(HelpWindowTest, theHelpWindowClosesWithEscapeAndCtrlW)
{
    EXPECT_EQ(keysThatLeaveItOpen([] { return HelpBook::openAt(QString()); }, closingKeys()), QStringList());
}

} // namespace
