/*
 * Checks how the tray menu's search results reach a touch strip, through a recording host
 * installed in the service registry before the controller is built. This controller takes only the
 * snippet source, and a fake menu host is installed in the registry that records the pasted text.
 * As the search string changes, the host's list of shown items follows the results in order, and
 * touching an index pastes that result.
 */
#include "FakeMenuSnippetSource.h"
#include "FakeStatusMenuHost.h"
#include "platform/ServiceRegistry.h"
#include "platform/fake/RecordingTouchBarHost.h"
#include "shell/statusbar/HSMenuSearchView.h"
#include "shell/statusbar/HSSnippetScrubberBarItem.h"
#include "shell/statusbar/SnippetStatusBarMenuViewController.h"
#include "support/TestEnvironment.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTextDocument>

namespace {

// The snippet menu's search results on a touch strip, seen through a host
// that builds the bar as such a machine would.
class TouchBarTest : public IsolatedTest
{
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        host = std::make_shared<RecordingTouchBarHost>();
        ServiceRegistry::install<TouchBarHost>(host);
        source = std::make_shared<FakeMenuSnippetSource>();
        source->snippets = {
            menuSnippet("s1", "Greeting", "Work", "grt", "Hello there"),
            menuSnippet("s2", "Good morning to everyone in the office", "Work", "gm", "Good morning"),
            menuSnippet("s3", "Signature", {}, "sig", "Regards"),
        };
        auto menuHost = std::make_shared<FakeStatusMenuHost>();
        menuHost->onIsTrusted = [] { return true; };
        menuHost->onPaste = [this](const QTextDocument &text, const InsertedSnippet &, std::function<void()>) {
            pasted.append(text.toPlainText());
        };
        ServiceRegistry::install<StatusMenuHost>(menuHost);
        // The controller is built after both hosts are installed, and it is given no hooks.
        controller = std::make_unique<SnippetStatusBarMenuViewController>(source);
        controller->setUpMenus();
    }
    void TearDown() override
    {
        controller.reset();
        ServiceRegistry::uninstall<TouchBarHost>();
        IsolatedTest::TearDown();
    }

    QStringList shownTitles() const
    {
        QStringList titles;
        for (const RecordingTouchBarHost::ShownItem &item : host->shown)
            titles.append(item.title.value_or(QStringLiteral("<none>")));
        return titles;
    }

    std::shared_ptr<RecordingTouchBarHost> host;
    std::shared_ptr<FakeMenuSnippetSource> source;
    std::unique_ptr<SnippetStatusBarMenuViewController> controller;
    QStringList pasted;
};

TEST_F(TouchBarTest, TheStripFollowsTheSearchAndATouchInsertsThatResult)
{
    ASSERT_EQ(host->provider, controller->searchView());
    EXPECT_EQ(host->bar.defaultItemIdentifiers, QStringList{"com.halvorn-software.Zorvan-Scrivel.Snippet"});

    controller->setSearchString(QString("g"));
    // Result order: the snippets without a folder, then each folder's.
    EXPECT_EQ(shownTitles(), (QStringList{"Signature", "Good morning to everyone in the office", "Greeting"}));

    // "good" matches only the long title, since Greeting holds no "good".
    controller->setSearchString(QString("good"));
    EXPECT_EQ(shownTitles(), QStringList{"Good morning to everyone in the office"});

    controller->setSearchString(QString("nothing like this"));
    EXPECT_TRUE(host->shown.isEmpty());

    controller->setSearchString(QString("g"));
    // Index 2 is Greeting in the order of the "g" results, so its text is pasted.
    host->touch(2);
    EXPECT_EQ(pasted, QStringList{"Hello there"});
}

TEST_F(TouchBarTest, ItemsAreAsWideAsTheirTitleAndTheStripScrollsFreely)
{
    controller->setSearchString(QString("g"));
    QFont font = QGuiApplication::font();
    // Each item should be as wide as its title in a 15-pt application font plus 16 px, and 30 px
    // tall.
    font.setPointSizeF(15);
    const QFontMetricsF metrics(font);
    ASSERT_EQ(host->shown.size(), 3);
    for (const RecordingTouchBarHost::ShownItem &item : host->shown) {
        EXPECT_DOUBLE_EQ(item.size.width(), metrics.horizontalAdvance(*item.title) + 16) << item.title->toStdString();
        EXPECT_DOUBLE_EQ(item.size.height(), 30);
    }
    // The long title yields a wider item than Signature.
    EXPECT_GT(host->shown.at(1).size.width(), host->shown.at(0).size.width());

    // The host's item must be a scrubber item for its layout to be read.
    auto *strip = dynamic_cast<TouchBarScrubberItem *>(host->item.get());
    ASSERT_NE(strip, nullptr);
    const TouchBarScrubberItem::Layout layout = strip->layout();
    EXPECT_TRUE(layout.freeScrolling);
    EXPECT_TRUE(layout.showsAdditionalContentIndicators);
    EXPECT_FALSE(layout.showsArrowButtons);
    EXPECT_DOUBLE_EQ(layout.itemSpacing, 1);
}

TEST_F(TouchBarTest, UntitledResultsAndAStripWithoutDelegateOrController)
{
    // A record with only an id counts as an item, but it has no title and its size is null.
    SnippetRecord untitled;
    untitled.objectID = QStringLiteral("x");
    HSSnippetScrubberBarItem item(QStringLiteral("id"), QList<SnippetRecord>{untitled});
    EXPECT_EQ(item.numberOfItems(), 1);
    EXPECT_FALSE(item.itemTitle(0).has_value());
    EXPECT_TRUE(item.itemSize(0).isNull());
    item.selectItem(0); // no delegate: nothing happens

    // A nullopt list gives zero items.
    HSSnippetScrubberBarItem none(QStringLiteral("id"), std::nullopt);
    EXPECT_EQ(none.numberOfItems(), 0);

    // A search view over a bare field, with no controller, returns null for the identifier it is
    // asked for.
    HSMenuSearchView orphan(new QLineEdit);
    EXPECT_EQ(orphan.makeItem(QStringLiteral("anything")), nullptr);
}

} // namespace
