/*
 * Tests QtClipboard against the application's QClipboard. Entries set together are read back
 * together, with text/plain also visible as the clipboard's text. Reading a content type calls the
 * fetch callback once, while reading the org.nspasteboard marker type does not. A type whose bytes
 * come later from a shared future is listed at once, and a reader blocks until it is complete. A
 * callback runs when other contents replace these. ClipboardType::isMeta recognises the X11
 * selection meta targets.
 */
#include "platform/linux/QtClipboard.h"

#include "support/TestEnvironment.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <future>
#include <thread>

namespace {

class QtClipboardTest : public IsolatedTest
{
protected:
    QtClipboard clipboard;
};

TEST_F(QtClipboardTest, everyTypeGoesOnTogetherAndComesBack)
{
    const ClipboardContent content{{QStringLiteral("text/plain"), QByteArrayLiteral("words")},
                                    {QStringLiteral("image/png"), QByteArrayLiteral("\x89PNG")},
                                    {QStringLiteral("application/x-private"), QByteArrayLiteral("private")}};
    clipboard.setContents(content);
    const ClipboardContent back = clipboard.contents();
    // Only containment is required, so extra types reported back do not fail the test.
    for (const ClipboardEntry &entry : content)
        EXPECT_TRUE(back.contains(entry)) << qPrintable(entry.type);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("words"));

    clipboard.clear();
    EXPECT_TRUE(clipboard.contents().isEmpty());
}

TEST_F(QtClipboardTest, readingContentTellsThatItWasFetchedButReadingMarkersDoesNot)
{
    int fetches = 0;
    // The marker's data is empty; the options' second field is the callback run when content is
    // fetched.
    clipboard.setContents({{QStringLiteral("text/plain"), QByteArrayLiteral("part")},
                            {QStringLiteral("org.nspasteboard.TransientType"), QByteArray()}},
                           {0, [&fetches] { ++fetches; }, {}});
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    data->data(QStringLiteral("org.nspasteboard.TransientType"));
    // Processing events lets any callback queued by the marker read run before fetches is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(fetches, 0);
    EXPECT_EQ(data->data(QStringLiteral("text/plain")), QByteArrayLiteral("part"));
    // The fetch may be reported after the event loop runs, so it is awaited rather than checked at
    // once.
    EXPECT_TRUE(waitUntil([&fetches] { return fetches == 1; }));
}

TEST_F(QtClipboardTest, aTypeStillBeingMadeIsOfferedAtOnceAndReadWhole)
{
    std::promise<QByteArray> made;
    bool replaced = false;
    // The html bytes come from a future that is not yet fulfilled.
    clipboard.setContentsFinishedLater({{QStringLiteral("text/plain"), QByteArrayLiteral("words")}},
                                       {{QStringLiteral("text/html"), made.get_future().share()}});
    clipboard.whenContentsReplaced([&replaced] { replaced = true; });
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    // The late type is already listed, after the ready one, before its bytes exist.
    EXPECT_EQ(data->formats(), (QStringList{QStringLiteral("text/plain"), QStringLiteral("text/html")}));
    EXPECT_TRUE(data->hasHtml());

    // The reader asks while the form is being made, and waits for all of it.
    std::thread maker([&made] { made.set_value(QByteArrayLiteral("<b>words</b>")); });
    // This read may block until the other thread fulfils the promise; the result must hold the
    // html in full.
    const ClipboardContent back = clipboard.contents();
    // Joined only after the read, so the read could not depend on the thread having finished
    // first.
    maker.join();
    EXPECT_EQ(back,
              (ClipboardContent{{QStringLiteral("text/plain"), QByteArrayLiteral("words")},
                                {QStringLiteral("text/html"), QByteArrayLiteral("<b>words</b>")}}));

    // Reading, even a late type, does not count as the contents being replaced.
    EXPECT_FALSE(replaced);
    clipboard.setContents({{QStringLiteral("text/plain"), QByteArrayLiteral("other")}});
    EXPECT_TRUE(waitUntil([&replaced] { return replaced; }));
}

TEST_F(QtClipboardTest, metaTargetsAreNeverSaved)
{
    for (const char *type : {"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS"})
        EXPECT_TRUE(ClipboardType::isMeta(QString::fromLatin1(type))) << type;
    // An ordinary MIME type is not a meta target.
    EXPECT_FALSE(ClipboardType::isMeta(QStringLiteral("text/uri-list")));
}

} // namespace
