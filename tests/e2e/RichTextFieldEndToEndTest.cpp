// Snippets typed into a browser's rich-text field (a contenteditable
// paragraph in a WebKit view), the user pausing after the abbreviation or
// typing straight through it: the snippet goes in where the abbreviation
// was, inside the field's own paragraph, and the keys typed after it follow it.
#include "ApplicationTest.h"
#include "KeyStrokes.h"
#include "richtext/RichText.h"

#include <QProcess>
#include <QTextDocument>

namespace {

// Bold, italic and a link, in a font, size and colour for the whole text, as
// a word processor's RTF gives them.
const QByteArray kFormattedRtf = R"({\rtf1\ansi{\fonttbl\f0\fswiss Helvetica;}{\colortbl;\red0\green0\blue0;})"
                                 R"(\f0\fs20\cf1 Dear {\b Ada}, {\i see} )"
                                 R"({\field{\*\fldinst HYPERLINK "https://example.org/"}{\fldrslt our site}}})";
const QString kFormattedText = QStringLiteral("Dear Ada, see our site");
const QString kPlainText = QStringLiteral("Kind regards");

struct FieldCase {
    const char *name;
    const char *abbreviation;
    int intervalMs;
    int holdMs;
    // The user waits for the snippet before typing on.
    bool pauseAfterTheDelimiter;
};

void PrintTo(const FieldCase &fieldCase, std::ostream *out)
{
    *out << fieldCase.name;
}

class RichTextFieldTest : public ApplicationTest, public ::testing::WithParamInterface<FieldCase>
{
protected:
    static void storeSnippets()
    {
        ManagedObjectContext *context = PersistenceController::shared().context();
        auto *formatted = context->insertNewObject<Snippet>();
        formatted->setType(SnippetType::formatted);
        QTextDocument document;
        ASSERT_TRUE(RichText::readRtf(kFormattedRtf, document).ok);
        formatted->setAttributedText(document);
        formatted->setAbbreviation(QStringLiteral(";fmt"));
        auto *plain = context->insertNewObject<Snippet>();
        plain->setType(SnippetType::plainText);
        plain->setPlainTextForPlainType(kPlainText);
        plain->setAbbreviation(QStringLiteral(";kr"));
        ASSERT_TRUE(PersistenceController::shared().save());
        PersistenceController::resetForTesting();
    }

    void type(const QString &text, const FieldCase &fieldCase)
    {
        QProcess typing;
        typing.start(QStringLiteral("xdotool"),
                     xdotoolChain(strokesFor(text, fieldCase.intervalMs, [&fieldCase] { return fieldCase.holdMs; })));
        ASSERT_TRUE(typing.waitForStarted());
        ASSERT_TRUE(waitUntil([&typing] { return typing.state() == QProcess::NotRunning; }, 60000));
    }

    PasteTarget field;
};

TEST_P(RichTextFieldTest, snippetGoesInWhereTheAbbreviationWasInTheFieldsOwnParagraph)
{
    const FieldCase &fieldCase = GetParam();
    ASSERT_NO_FATAL_FAILURE(storeSnippets());
    ASSERT_NO_FATAL_FAILURE(launch());
    // The Qt target holds the user's clipboard; the web view is typed into.
    ASSERT_NO_FATAL_FAILURE(startTarget());
    // A web view takes its time to start on a loaded machine.
    field.startProgram(QStringLiteral(ZS_RICH_TEXT_PASTE_TARGET));
    ASSERT_TRUE(waitUntil([this] { return field.processId != 0; }, 90000)) << "the web view never came up";
    ASSERT_TRUE(activate(field)) << "the web view never became active";

    const QString abbreviation = QString::fromLatin1(fieldCase.abbreviation);
    const QString snippet = abbreviation == QLatin1String(";fmt") ? kFormattedText : kPlainText;
    const QString expected = QStringLiteral("B2 ") + snippet + QStringLiteral(" end");
    if (fieldCase.pauseAfterTheDelimiter) {
        ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("B2 ") + abbreviation + QLatin1Char(' '), fieldCase));
        EXPECT_TRUE(waitForFirstField(field, QStringLiteral("B2 ") + snippet + QLatin1Char(' '), 15000))
            << "the field holds \"" << field.fields[0].toStdString() << "\"\n"
            << field.fields[1].toStdString();
        ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("end"), fieldCase));
    } else {
        ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("B2 ") + abbreviation + QStringLiteral(" end"), fieldCase));
    }
    const bool exact = waitForFirstField(field, expected, 15000);
    EXPECT_TRUE(exact) << "the field holds \"" << field.fields[0].toStdString() << "\"\n"
                       << field.fields[1].toStdString() << "\n"
                       << application.log().toStdString();
    const QString html = field.fields[1];
    // One paragraph, as the field began with; the formatting inline, in the field's font and colour.
    EXPECT_EQ(html.count(QStringLiteral("<p")), 1) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<div"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("font-size"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("font-family"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("color"))) << html.toStdString();
    if (snippet == kFormattedText) {
        EXPECT_TRUE(html.contains(QStringLiteral("<b>Ada</b>"))) << html.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("<i>see</i>"))) << html.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"https://example.org/\">our site</a>")))
            << html.toStdString();
    }
    expectUserClipboardBack();
}

INSTANTIATE_TEST_SUITE_P(Rhythms, RichTextFieldTest,
                         ::testing::Values(FieldCase{"formatted_pause_every120ms", ";fmt", 120, 90, true},
                                           FieldCase{"formatted_every120ms", ";fmt", 120, 90, false},
                                           FieldCase{"formatted_every10ms", ";fmt", 10, 30, false},
                                           FieldCase{"plain_every120ms", ";kr", 120, 90, false},
                                           FieldCase{"plain_every10ms", ";kr", 10, 30, false}),
                         [](const ::testing::TestParamInfo<FieldCase> &fieldCase) {
                             return std::string(fieldCase.param.name);
                         });

} // namespace
