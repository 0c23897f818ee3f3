#include "platform/x11/X11ClipboardCopy.h"

#include "ForeignClipboardOwner.h"
#include "platform/linux/QtClipboard.h"
#include "support/TestEnvironment.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRandomGenerator>

#include <memory>

namespace {

using Target = ForeignClipboardOwner::Target;

class X11ClipboardCopyTest : public IsolatedTest
{
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        ASSERT_TRUE(copy->isAvailable());
    }

    // The copy's answer, waited for in the event loop.
    std::optional<ClipboardContent> currentCopy()
    {
        bool answered = false;
        std::optional<ClipboardContent> answer;
        copy->whenCurrent([&](std::optional<ClipboardContent> content) {
            answered = true;
            answer = std::move(content);
        });
        EXPECT_TRUE(waitUntil([&] { return answered; }, 5000));
        return answer;
    }

    std::shared_ptr<X11ClipboardCopy> copy = std::make_shared<X11ClipboardCopy>();
};

QByteArray utf16(const QString &text, bool byteOrderMark)
{
    QByteArray bytes = byteOrderMark ? QByteArray("\xff\xfe", 2) : QByteArray();
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return bytes;
}

QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// What other programs offer, as their raw targets: the copy holds what the
// clipboard's own reading gives for them, type for type and byte for byte.
TEST_F(X11ClipboardCopyTest, holdsWhatADirectReadGivesForWhatOtherProgramsOffer)
{
    const struct {
        const char *what;
        QList<Target> targets;
    } cases[] = {
        {"text with every string target and a private type",
         {{"UTF8_STRING", "h\xc3\xa9llo"},
          {"STRING", "h\xe9llo"},
          {"TEXT", "h\xe9llo"},
          {"text/plain;charset=utf-8", "h\xc3\xa9llo"},
          {"text/html", "<b>h\xc3\xa9llo</b>"},
          {"application/x-private-notes", QByteArray("\x00\x01\x02", 3)}}},
        {"a browser's UTF-16 HTML and a string ending in NUL",
         {{"UTF8_STRING", QByteArray("words\0", 6)}, {"text/html", utf16(QStringLiteral("<i>w\u00f6rds</i>"), true)}}},
        {"Latin-1 text alone", {{"STRING", "caf\xe9"}}},
        {"a large picture in parts beside its file",
         {{"image/png", noise(5 * ForeignClipboardOwner::kPartSize + 123)},
          {"text/uri-list", "file:///tmp/picture.png\r\n"},
          {"x-special/gnome-copied-files", "copy\nfile:///tmp/picture.png"}}},
        {"a type the owner then can't give", {{"UTF8_STRING", "ok"}, {"image/x-vanishing", {}}}},
    };
    QtClipboard directly;
    for (const auto &[what, targets] : cases) {
        ForeignClipboardOwner owner(targets);
        // The direct read is current once Qt took in the change of owner
        // that the server has already sent it.
        QGuiApplication::sync();
        const std::optional<ClipboardContent> copied = currentCopy();
        ASSERT_TRUE(copied) << what;
        EXPECT_FALSE(copied->isEmpty()) << what;
        EXPECT_EQ(*copied, directly.contents()) << what;
    }
}

// The user copies just before typing an abbreviation: the answer is never
// the content copied before, also while the new owner is slow to answer.
TEST_F(X11ClipboardCopyTest, aChangeJustBeforeIsReadAfreshAndAReadingInProgressIsFinished)
{
    auto before = std::make_unique<ForeignClipboardOwner>(QList<Target>{{"UTF8_STRING", "older"}});
    ASSERT_EQ(QtClipboard().contents().value(0).data, QByteArrayLiteral("older"));
    ASSERT_TRUE(currentCopy());

    // Taken over by a slow program; asked at once, before its first answer.
    ForeignClipboardOwner slow({{"UTF8_STRING", "newest"}, {"text/html", "<b>newest</b>"}},
                               std::chrono::milliseconds(80));
    bool answered = false;
    std::optional<ClipboardContent> answer;
    copy->whenCurrent([&](std::optional<ClipboardContent> content) {
        answered = true;
        answer = std::move(content);
    });
    EXPECT_FALSE(answered) << "the new owner hasn't answered yet";
    ASSERT_TRUE(waitUntil([&] { return answered; }, 5000));
    ASSERT_TRUE(answer);
    const ClipboardContent expected{{QStringLiteral("text/plain"), QByteArrayLiteral("newest")},
                                     {QStringLiteral("text/html"), QByteArrayLiteral("<b>newest</b>")}};
    EXPECT_EQ(*answer, expected);
}

// An insertion's start takes the copy: the owner isn't asked again, and the
// content is the same as a direct read's. Our own content, and an empty
// clipboard, are answered directly.
TEST_F(X11ClipboardCopyTest, theClipboardAnswersFromTheCopyWithoutAskingTheOwnerAgain)
{
    QtClipboard clipboard(copy);
    const ClipboardContent expected{{QStringLiteral("text/plain"), QByteArrayLiteral("kept")}};
    {
        ForeignClipboardOwner owner(QList<Target>{{"UTF8_STRING", "kept"}});
        ASSERT_EQ(currentCopy(), expected);
        const int answers = owner.answers();
        std::optional<ClipboardContent> current;
        clipboard.currentContents([&](const ClipboardContent &content) { current = content; });
        EXPECT_EQ(current, expected) << "answered at once";
        EXPECT_EQ(owner.answers(), answers);
    }
    // The owner has gone: nothing on the clipboard.
    EXPECT_TRUE(waitUntil([&] { return currentCopy() == ClipboardContent(); }, 5000));

    clipboard.setContents({{QStringLiteral("text/plain"), QByteArrayLiteral("ours")}});
    EXPECT_EQ(currentCopy(), std::nullopt) << "our own content is read directly";
    std::optional<ClipboardContent> current;
    clipboard.currentContents([&](const ClipboardContent &content) { current = content; });
    ASSERT_TRUE(current);
    EXPECT_EQ(current->value(0).data, QByteArrayLiteral("ours"));
}

} // namespace
