/*
 * Tests QtPasteboard through the application's QClipboard. Entries set together come back
 * together, and a read of content triggers the fetch callback once while a read of the
 * nspasteboard marker does not. PasteboardType::isMeta recognises the X11 meta targets. The fetch
 * callback is passed directly as setContents' second argument.
 */
#include "platform/linux/QtPasteboard.h"

#include "support/TestEnvironment.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

class QtPasteboardTest : public IsolatedTest
{
protected:
    QtPasteboard pasteboard;
};

TEST_F(QtPasteboardTest, everyTypeGoesOnTogetherAndComesBack)
{
    const PasteboardContent content{{QStringLiteral("text/plain"), QByteArrayLiteral("words")},
                                    {QStringLiteral("image/png"), QByteArrayLiteral("\x89PNG")},
                                    {QStringLiteral("application/x-private"), QByteArrayLiteral("private")}};
    pasteboard.setContents(content);
    const PasteboardContent back = pasteboard.contents();
    for (const PasteboardEntry &entry : content)
        EXPECT_TRUE(back.contains(entry)) << qPrintable(entry.type);
    // The text/plain entry is what QClipboard reports as plain text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("words"));

    pasteboard.clear();
    EXPECT_TRUE(pasteboard.contents().isEmpty());
}

TEST_F(QtPasteboardTest, readingContentTellsThatItWasFetchedButReadingMarkersDoesNot)
{
    int fetches = 0;
    pasteboard.setContents({{QStringLiteral("text/plain"), QByteArrayLiteral("part")},
                            {QStringLiteral("org.nspasteboard.TransientType"), QByteArray()}},
                           [&fetches] { ++fetches; });
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    // The marker's data is empty, and reading it must not count as a fetch; processEvents lets any
    // queued callback run before the zero check.
    data->data(QStringLiteral("org.nspasteboard.TransientType"));
    QCoreApplication::processEvents();
    EXPECT_EQ(fetches, 0);
    EXPECT_EQ(data->data(QStringLiteral("text/plain")), QByteArrayLiteral("part"));
    // The read of real content brings exactly one fetch, which may arrive only after the event
    // loop runs.
    EXPECT_TRUE(waitUntil([&fetches] { return fetches == 1; }));
}

TEST_F(QtPasteboardTest, metaTargetsAreNeverSaved)
{
    for (const char *type : {"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS"})
        EXPECT_TRUE(PasteboardType::isMeta(QString::fromLatin1(type))) << type;
    EXPECT_FALSE(PasteboardType::isMeta(QStringLiteral("text/uri-list")));
}

} // namespace
