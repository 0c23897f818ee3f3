/*
 * Checks that snippet text survives the editor's save path. Each case is built in a document,
 * shown, edited by typing "!" at the end, flushed and saved. Then the store is reopened and the
 * reloaded snippet is found by uuid and checked for formats, pictures and macro text. A second
 * test checks that plain snippets keep their macros as plain text.
 */
#include "EditorTestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QTextImageFormat>

namespace {

const QString kField = QStringLiteral("%textfield:name=Customer:default=:textfield%");

// Encodes a 4x4 green PNG; the picture case compares the reloaded bytes with a fresh call, so it
// relies on the same image encoding to the same bytes each time.
QByteArray smallPng()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

class RoundTripTest : public EditorTest
{};

// Each document goes into the editor, is edited (one character typed at the
// end) and saved, and comes back after a restart with its formats, pictures
// and macros intact.
TEST_F(RoundTripTest, DocumentsSurviveSaveAndReload)
{
    // Name for the trace, a builder that fills the document, and a check on the reloaded text.
    struct Case {
        const char *name;
        std::function<void(QTextCursor &)> build;
        std::function<void(const QTextDocument &)> check;
    };
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat red;
    red.setForeground(QColor(Qt::red));
    const QList<Case> cases{
        {"bold chip",
         [&](QTextCursor &c) {
             c.insertText(QStringLiteral("Dear "));
             c.insertText(kField, bold);
         },
         [&](const QTextDocument &d) {
             EXPECT_EQ(d.toPlainText(), QStringLiteral("Dear ") + kField + QStringLiteral("!"));
             // The bold weight given to the macro text must survive as the format of the character
             // after "Dear ".
             EXPECT_EQ(ChipText::formatOfCharacter(d, 6).fontWeight(), QFont::Bold);
         }},
        {"two paragraphs in colour",
         [&](QTextCursor &c) {
             c.insertText(QStringLiteral("one"), red);
             c.insertBlock();
             c.insertText(
                 QStringLiteral("two %date:dateLength=short:timeLength=short:math=0:mathType=days:showPicker=0:date%"));
         },
         [&](const QTextDocument &d) {
             EXPECT_EQ(d.blockCount(), 2);
             EXPECT_EQ(ChipText::formatOfCharacter(d, 0).foreground().color(), QColor(Qt::red));
             EXPECT_TRUE(d.toPlainText().endsWith(QStringLiteral("showPicker=0:date%!")));
         }},
        {"picture",
         [&](QTextCursor &c) {
             c.insertText(QStringLiteral("see "));
             RichText::insertAttachment(
                 c, TextAttachment{smallPng(), QStringLiteral("a.png"), QString::fromLatin1(UniformType::png), {}});
             c.insertText(QStringLiteral(" %clipboard%"));
         },
         [&](const QTextDocument &d) {
             const QList<TextAttachment> attachments = RichText::attachments(d);
             ASSERT_EQ(attachments.size(), 1);
             EXPECT_EQ(attachments.first().contents, smallPng());
             EXPECT_TRUE(d.toPlainText().endsWith(QStringLiteral("%clipboard%!")));
         }},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        QTextDocument document;
        QTextCursor cursor(&document);
        test.build(cursor);
        Snippet *snippet = formattedSnippet(document);
        show(snippet);
        EXPECT_GE(chipCount(), 1);
        // The caret goes to the end of the text, so "!" is appended after everything, as each
        // check expects.
        moveCaret(int(ChipText::length(*view().document())));
        QTest::keyClicks(&view(), "!");
        // The typed character reaches the snippet only after the pending save is flushed, so it
        // must happen before the store is saved.
        m_editor->flushPendingSave();
        controller().save();
        const QString uuid = snippet->uuid();
        // The editor lets go of the snippet before reopening replaces the stored objects.
        m_editor->setSnippet(nullptr);
        reopen();
        // The macro services are installed again after reopening, before the reloaded chips are
        // shown.
        installMacroEngineServices();
        Snippet *reloaded = nullptr;
        // After reopening, the objects are new, so the snippet is found again by its uuid.
        for (Snippet *candidate : controller().context()->objects<Snippet>())
            if (candidate->uuid() == uuid)
                reloaded = candidate;
        ASSERT_NE(reloaded, nullptr);
        test.check(*reloaded->attributedStringText());
        show(reloaded);
        EXPECT_GE(chipCount(), 1);
    }
}

TEST_F(RoundTripTest, PlainAndCodeSnippetsStoreTheirPlainText)
{
    Snippet *snippet = plainSnippet(QStringLiteral("a") + kField);
    show(snippet);
    // "a" is at 0 and the chip at 1, so position 2 types "b" after the chip.
    moveCaret(2);
    QTest::keyClicks(&view(), "b");
    m_editor->flushPendingSave();
    EXPECT_EQ(snippet->plainText(), QStringLiteral("a") + kField + QStringLiteral("b"));
    // A plain snippet keeps only plain text, with the macro spelled out, and no formatted text.
    EXPECT_FALSE(snippet->text().has_value());
}

} // namespace
