/*
 * Defines the fixed list of example snippets and the helpers that look one up, build its text
 * document and hash it. Every user-visible string goes through the translator under the
 * "ExampleSnippet" context, abbreviations and snippet texts included. A translated build therefore
 * shows localized examples, while the identifiers stay fixed. Each lookup rebuilds the whole list
 * and matches by identifier alone.
 */
#include "library/ExampleSnippet.h"

#include "library/CategoryPresentation.h"
#include "store/SnippetTextAttributes.h"

#include <QCoreApplication>
#include <QHash>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Wraps translation so that every literal in the list shares one context.
QString text(const char *source)
{
    // With no translation loaded, translate returns the source unchanged, so the English text
    // serves as the default.
    return QCoreApplication::translate("ExampleSnippet", source);
}

// A description with one word in the user's quotation marks.
QString quotedDescription(const char *source, const QString &word)
{
    // The quoted word fills the %1 of the text after translation, so a translation must keep %1.
    // For example, "happy" ends up between the locale's quotation marks.
    return text(source).arg(CategoryPresentation::quoted(word));
}

} // namespace

// Builds all fourteen entries on every call and translates each string at that moment, so a list a
// caller holds keeps the strings from when it was built.
QList<ExampleSnippet> ExampleSnippet::examples()
{
    // Fields follow the order of ExampleSnippet: identifier, title, type, description,
    // abbreviation, text and the JavaScript flag. std::nullopt leaves an example without an
    // abbreviation, and only the JavaScript calculation entry sets the flag to true. Macros
    // between percent signs stay literal text here. The customer support text names the
    // abbreviation "sig" in its snippet macro, and none of these examples defines that
    // abbreviation. The identifiers must stay stable, because copies in the collection are
    // recognised by them.
    return {
        {QUuid(QStringLiteral("b7c79c67-57ff-4083-8233-2014b7523bef")), text("Today's date"), SnippetType::plainText,
         text("This example is simple but powerful. Just type the abbreviation and it will insert with the "
              "current date. Of course you can also configure the macro to show the time only or to add days or "
              "years to the current date."),
         text("ddate"),
         text("%date:name=Today:dateLength=short:timeLength=none:math=0:mathType=days:showPicker=0:date%"), false},
        {QUuid(QStringLiteral("ed0b6326-618d-4066-b445-ae63a0f1ea5b")), text("Custom Date Formats"),
         SnippetType::plainText, text("This example demonstrates a variety of functions using the Date macro."),
         std::nullopt,
         text("Today is day %date:dateFormat=%dd:dateLength=custom:timeLength=none:math=0:mathType=days:date% of "
              "%date:dateFormat=%MMMM:dateLength=custom:timeLength=none:math=0:mathType=days:date% in "
              "%date:dateFormat=%Y:dateLength=custom:timeLength=none:math=0:mathType=days:date%.\nIn 40 days it "
              "will be day %date:dateFormat=%dd:dateLength=custom:timeLength=none:math=40:mathType=days:date% of "
              "%date:dateFormat=%MMMM:dateLength=custom:timeLength=none:math=40:mathType=days:date% in "
              "%date:dateFormat=%Y:dateLength=custom:timeLength=none:math=40:mathType=days:date%."),
         false},
        {QUuid(QStringLiteral("4f363abc-b97d-43c9-8df1-22353b6f1719")), text("Smiley"), SnippetType::plainText,
         text("Use an abbreviation to type your favorite emojis."), text(":-P"), text("\U0001F61B"), false},
        {QUuid(QStringLiteral("0b572439-60c0-4c2d-b105-fd6fd65eb9a4")), text("Spock"), SnippetType::plainText,
         text("Use an abbreviation to type your favorite emojis."), text(":spock"), text("\U0001F596\U0001F3FC"),
         false},
        {QUuid(QStringLiteral("08cc70c0-3a86-468a-aa70-276ccd1f087c")), text("Happy Face"), SnippetType::plainText,
         quotedDescription(
             "Use an abbreviation to quickly insert your favorite textemoji. Note how the abbreviation in this "
             "example starts with a colon so the snippet doesn\u2019t trigger every time you type a common word "
             "like %1.",
             QStringLiteral("happy")),
         text(":happy"), text("\u29FD(\u2022\u203F\u2022)\u29FC"), false},
        {QUuid(QStringLiteral("33093f4c-0dab-44f7-9ef8-cd6df361c3a2")), text("Clipboard Content"),
         SnippetType::plainText,
         text("This example demonstrates a typical use of the clipboard macro: you can copy a URL in your browser, "
              "trigger this snippet, and have the URL automatically inserted."),
         std::nullopt, text("Please check out this website I've found: %clipboard%"), false},
        {QUuid(QStringLiteral("5d7970b4-0e4f-4624-b67a-45d3ae9e1dcd")), text("Customer Support Response"),
         SnippetType::plainText,
         quotedDescription(
             "Do you frequently respond to customer support emails? Then a snippet like the one in this example "
             "can be a real time-saver. It includes the text you likely use in most replies and allows you to "
             "dynamically insert the customer\u2019s name. The cursor will be positioned in the middle of the "
             "text so you can continue writing your message immediately after expanding the snippet. At the end "
             "of this example, the snippet macro inserts the content of another snippet with the abbreviation %1, "
             "which automatically adds your signature.",
             QStringLiteral("sig")),
         std::nullopt,
         text("Hi %textfield:name=Customer Name:default=:textfield%,\n\nThank you for reaching out to us. We "
              "appreciate you taking the time to contact us.\n\n%cursor%\n\nWe are currently reviewing your "
              "message and will get back to you with more information as soon as possible. If you have any "
              "additional details you\u2019d like to share in the meantime, feel free to reply directly to this "
              "email.\n\nThank you for your patience, and please let us know if there\u2019s anything else we can "
              "assist you with.\n\nKind regards,\n%snippet:matchFormat=0:abbreviation=sig:snippet%"),
         false},
        {QUuid(QStringLiteral("9044dae9-e0eb-446a-9364-f362e3216efa")), text("Happy Birthday"), SnippetType::plainText,
         text("Use the textfield macro to add customizable text, like a name, whenever you trigger the snippet."),
         std::nullopt,
         text("Dear %textfield:name=friend's name:default=:textfield%,\n\nYou are special and I hope that you "
              "float through the day with a big smile on your face.\n\nHappy Birthday!"),
         false},
        {QUuid(QStringLiteral("4b672404-002b-46bf-b9f1-8c0045cc8909")), text("Dear sir or madam"),
         SnippetType::plainText,
         text("Use the options macro to choose between different options, such as a salutation, whenever you "
              "trigger the snippet."),
         text("dear"), text("Dear %options:name=sir or madam:name0=sir:default=0:name1=madam:options%,"), false},
        {QUuid(QStringLiteral("e59b490f-f0c9-4ae8-8f21-76e5c151f9e5")), text("JavaScript calculation"),
         SnippetType::code,
         text("Use JavaScript code to perform calculations. In this example, the last value evaluated is used as "
              "the output."),
         std::nullopt, text("var value = %textfield:name=Number:default=12.52:textfield%;\nvalue * 0.25;"), true},
        {QUuid(QStringLiteral("4346424c-951a-4dd2-9ce7-9c79eb3ceb7e")), text("HTML Boilerplate code"),
         SnippetType::code, text("Use a code snippet to save boilerplate code, such as this basic HTML structure."),
         std::nullopt,
         text("<!DOCTYPE HTML>\n<html>\n<head>\n<meta charset=utf-8\">\n<title>%textfield:name=HTML "
              "Title:default=Website Title:textfield%</title>\n<style>\np "
              "{text-align:center;}\n</style>\n</head>\n<body>\n<h1>This is a header</h1>\n<p>This is a paragraph, "
              "centered on the page.</p>\n<p>And this is the second paragraph with <strong>bold "
              "text</strong>.</p>\n</body>\n</html>"),
         false},
        {QUuid(QStringLiteral("6b4d4e46-e749-48df-892d-c4c37b20a326")), text("Alphabetical order"), SnippetType::smart,
         text("Use smart snippets and let AI transform your text. In this example the Text you enter into the text "
              "field is transformed into a list in alphabetical order."),
         std::nullopt,
         text("Transform this into a list in alphabetical order:\n%textfield:name=Unordered "
              "List:default=:textfield%."),
         false},
        {QUuid(QStringLiteral("62d45551-9454-4db0-8037-c2fd50fbeab5")), text("Lorem ipsum"), SnippetType::plainText,
         text("A project is starting, but there\u2019s no text yet and the layout needs to be presented soon, what "
              "now? To keep things moving, just use some lorem ipsum: placeholder text for mockups and drafts."),
         text("loremipsum"),
         text("Lorem ipsum dolor sit amet, consetetur sadipscing elitr, sed diam nonumy eirmod tempor invidunt ut "
              "labore et dolore magna aliquyam erat, sed diam voluptua. At vero eos et accusam et justo duo "
              "dolores et ea rebum. Stet clita kasd gubergren, no sea takimata sanctus est Lorem ipsum dolor sit "
              "amet. Lorem ipsum dolor sit amet, consetetur sadipscing elitr, sed diam nonumy eirmod tempor "
              "invidunt ut labore et dolore magna aliquyam erat, sed diam voluptua. At vero eos et accusam et "
              "justo duo dolores et ea rebum. Stet clita kasd gubergren, no sea takimata sanctus est Lorem ipsum "
              "dolor sit amet."),
         false},
        {QUuid(QStringLiteral("821e5cd2-b61f-46de-b7c9-aba90957a133")), text("Typo Correction"), SnippetType::plainText,
         text("There are a lot of common words that people have trouble typing. Chances are you have a pretty good "
              "idea what words you personally misspell. Use the incorrect word as an abbreviation and the correct "
              "one as the plain text like in this example."),
         text("defiantly"), text("definitely"), false},
    };
}

// Parses the argument as a QUuid before comparing, so braces and letter case in it make no
// difference. Text that does not parse gives a null QUuid, which matches no example, so the result
// is empty.
std::optional<ExampleSnippet> ExampleSnippet::withIdentifier(const QString &identifier)
{
    // Each call builds and translates all fourteen examples, then returns a copy of the first one
    // whose identifier matches.
    for (const ExampleSnippet &example : examples()) {
        if (example.id == QUuid(identifier))
            return example;
    }
    return std::nullopt;
}

QString ExampleSnippet::canonicalIdentifier() const
{
    // QUuid prints lower-case hex digits with hyphens, so "b7c79c67-57ff-…" becomes
    // "B7C79C67-57FF-…". addExampleToMySnippets stores this form as the UUID and
    // isExampleInCollection looks it up.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::unique_ptr<QTextDocument> ExampleSnippet::attributedText() const
{
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    // The whole text is inserted as one run with a single format, so macros appear literally. Only
    // the code type gets code attributes; smart and plain-text examples both get plain-text
    // attributes.
    cursor.insertText(plainText,
                      textAttributes(type == SnippetType::code ? SnippetType::code : SnippetType::plainText));
    // The document is created without a Qt parent, so the caller owns it through the returned
    // pointer.
    return document;
}

size_t qHash(const ExampleSnippet &example, size_t seed)
{
    // Hashes only the identifier. Values that are equal under operator== share an identifier, so
    // they hash alike.
    return qHash(example.id, seed);
}
