#include "FakeStatusMenuHost.h"
#include "richtext/RichText.h"
#include "richtext/TextAttachment.h"
#include "shell/tray/StoreMenuSnippetSource.h"
#include "shell/tray/TrayMenuController.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/Snippet.h"
#include "store/StoreTestSupport.h"
#include "support/InsertionFixture.h"
#include "typing/PasteControllerMonitorInserter.h"
#include "typing/PersistenceMonitorSnippetStore.h"

#include <QAction>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QImage>
#include <QMenu>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace {

// The store's snippets, with the text of one of them made only once the
// window's thread has turned after the pick (a long stored text being decoded).
class SlowTextSource final : public StatusMenuSnippetSource
{
public:
    QList<MenuSnippet> menuSnippets() override { return m_store.menuSnippets(); }
    QList<SnippetGroup> searchMenu(const SnippetMenuQuery &query) override { return m_store.searchMenu(query); }
    QList<MenuSnippet> mostPopularSnippets(int limit) override { return m_store.mostPopularSnippets(limit); }
    std::optional<InsertableSnippet> insertableSnippet(const QString &objectID) override
    {
        std::optional<InsertableSnippet> insertable = m_store.insertableSnippet(objectID);
        if (insertable && objectID == slowSnippet) {
            insertable->makeText = [make = std::move(insertable->makeText), this] {
                QDeadlineTimer cap(5000);
                while (!windowTurned && !cap.hasExpired())
                    QThread::msleep(1);
                madeAfterATurn = windowTurned.load();
                madeOnTheWindowsThread = QThread::currentThread() == qApp->thread();
                return make();
            };
        }
        return insertable;
    }
    void incrementUseCount(const QString &objectID) override { m_store.incrementUseCount(objectID); }
    bool categoryExists(const QString &categoryID) override { return m_store.categoryExists(categoryID); }

    QString slowSnippet;
    std::atomic<bool> windowTurned = false;
    std::atomic<bool> madeAfterATurn = false;
    std::atomic<bool> madeOnTheWindowsThread = false;

private:
    StoreMenuSnippetSource m_store;
};

// Snippets picked in the tray menu, over a real store, typed by the real
// insertion engine into the recording fakes; the application's host hands
// them to the engine as it does.
class TrayPickInsertionTest : public StoreTest, protected InsertionFakes
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        installInsertionFakes();
        host->onIsTrusted = [] { return true; };
        host->onPasteMadeText = [](PasteController::TextMaker makeText, const InsertedSnippet &snippet,
                                   std::function<void()> completion) {
            PasteController::shared().pasteMadeText(std::move(makeText), snippet, std::nullopt, std::move(completion));
        };
        ServiceRegistry::install<StatusMenuHost>(host);
        menu = std::make_unique<TrayMenuController>(source);
        menu->setUpMenus();
    }
    void TearDown() override
    {
        menu.reset();
        removeInsertionFakes();
        StoreTest::TearDown();
    }

    Snippet *storedSnippet(const QString &abbreviation, const QString &text)
    {
        Snippet *made = makeSnippet(abbreviation, 0, text);
        made->applyTitle(abbreviation + QStringLiteral(" title"));
        return made;
    }

    // Chooses the snippet's entry in the menu, as a click on it does.
    void pick(Snippet *snippet)
    {
        menu->setSearchString(snippet->abbreviation());
        for (QAction *action : menu->snippetsMenu()->actions()) {
            if (action->isVisible() && action->text().startsWith(snippet->title() + QLatin1Char('\t'))) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no entry for " << snippet->title().toStdString();
    }

    std::shared_ptr<SlowTextSource> source = std::make_shared<SlowTextSource>();
    std::shared_ptr<FakeStatusMenuHost> host = std::make_shared<FakeStatusMenuHost>();
    std::unique_ptr<TrayMenuController> menu;
};

QByteArray redPicture()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A formatted snippet with a picture and macros reaches the target exactly
// as when its stored text was copied on the window's thread: the same keys,
// and on the clipboard the same plain text, HTML and RTF.
TEST_F(TrayPickInsertionTest, aPickedFormattedSnippetGoesOutExactlyAsItsStoredText)
{
    // Every paste's clipboard, as the target read it.
    QList<ClipboardContent> atPaste;
    keys->onPress = [this, &atPaste](const FakeKeySynthesizer::Press &press) {
        if (press.keyCode == VirtualKey::ansiV && !press.replayed)
            atPaste.append(clipboard->fetch());
        record(press);
    };
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Dear "));
    cursor.insertText(QStringLiteral("friend"), bold);
    cursor.insertText(QStringLiteral(", the clipboard holds %clipboard% here: "));
    RichText::insertAttachment(
        cursor, TextAttachment{redPicture(), QStringLiteral("a.png"), QString::fromLatin1(UniformType::png), {}});
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Regards%cursor%, Ann"));
    Snippet *formatted = storedSnippet(QStringLiteral("dear"), QString());
    formatted->setType(SnippetType::formatted);
    formatted->setAttributedText(document);

    // The way a pick went before: the record's text copied on this thread.
    QSignalSpy ended(&PasteController::shared(), &PasteController::insertionEnded);
    PasteController::shared().paste(*formatted->attributedStringText(),
                                    InsertedSnippet{SnippetType::formatted, false, formatted}, std::nullopt);
    ASSERT_TRUE(ended.wait(10000));
    const QStringList eventsBefore = std::exchange(events, {});
    const QList<ClipboardContent> pastedBefore = std::exchange(atPaste, {});
    // Every form of every part, one after the other.
    const auto forms = [](const QList<ClipboardContent> &pastes, const char *type) {
        QByteArray all;
        for (const ClipboardContent &content : pastes) {
            for (const ClipboardEntry &entry : content) {
                if (entry.type == QLatin1String(type))
                    all += entry.data;
            }
        }
        return all;
    };
    ASSERT_TRUE(forms(pastedBefore, "text/plain").contains("user clip"));
    ASSERT_TRUE(forms(pastedBefore, "text/html").contains("data:image/png;base64,"));
    ASSERT_TRUE(forms(pastedBefore, "text/rtf").contains("\\pict"));
    ASSERT_TRUE(eventsBefore.contains(QStringLiteral("←"))) << eventsBefore.join(",").toStdString();

    pick(formatted);
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(events, eventsBefore);
    EXPECT_EQ(atPaste, pastedBefore);
    EXPECT_EQ(clipboard->current.first(), userClipboard.first()) << "the user's clipboard comes back";
    EXPECT_EQ(formatted->useCount(), 1);
}

// The picked snippet's text is made away from the window's thread, which goes
// on meanwhile. A second pick, an abbreviation typed with its delimiter and a
// key typed right after them wait for it and follow in their order.
TEST_F(TrayPickInsertionTest, whatFollowsAPickGoesOutAfterItInOrderWhileItsTextIsMade)
{
    Snippet *first = storedSnippet(QStringLiteral("first"), QStringLiteral("First text"));
    Snippet *second = storedSnippet(QStringLiteral("second"), QStringLiteral("Second text"));
    Snippet *signature = storedSnippet(QStringLiteral("sig"), QStringLiteral("Regards"));
    source->slowSnippet = first->uuid();
    QSignalSpy ended(&PasteController::shared(), &PasteController::insertionEnded);

    pick(first);
    pick(second);
    PasteControllerMonitorInserter inserter(resolveStoredSnippet);
    KeyEvent space;
    space.keyCode = VirtualKey::space;
    inserter.appendMissedEvent(space);
    MonitorSnippet typed;
    typed.identifier = signature->uuid();
    inserter.paste(typed, QStringLiteral("sig"), false, 1);
    KeyEvent key;
    key.keyCode = VirtualKey::ansiA;
    key.characters = QStringLiteral("a");
    EXPECT_TRUE(userTypes(key)) << "a key typed meanwhile waits for the snippets";
    QTimer::singleShot(0, [this] { source->windowTurned = true; });

    ASSERT_TRUE(waitUntil([&ended] { return ended.size() == 3; }, 20000));
    EXPECT_TRUE(source->madeAfterATurn) << "the window's thread turned while the text was made";
    EXPECT_FALSE(source->madeOnTheWindowsThread);
    EXPECT_TRUE(waitUntil([this] { return replayCount() == 2; }));
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("paste:First text"), QStringLiteral("paste:Second text"), QStringLiteral("⌫"),
                           QStringLiteral("⌫"), QStringLiteral("⌫"), QStringLiteral("⌫"),
                           QStringLiteral("paste:Regards"), QStringLiteral("replay:49"), QStringLiteral("replay:0")}));
    EXPECT_EQ(first->useCount(), 1);
    EXPECT_EQ(second->useCount(), 1);
    EXPECT_EQ(signature->useCount(), 1);
    EXPECT_EQ(clipboard->current.first(), userClipboard.first());
}

} // namespace
