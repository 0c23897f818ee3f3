/*
 * Keeps two process-wide character formats, one for ordinary snippet text and one for code, and
 * maps each snippet type and case rule to its translated title, help text, icon name and example.
 * The formats live in function-local statics that stay default-constructed until
 * updateDefaultTextAttributes or setDefaultTextAttributesFontSize assigns new values into them.
 * Readers are handed references, so a rebuild is seen through any reference taken earlier. Every
 * text is translated in the "SnippetType" context.
 */
#include "store/SnippetTextAttributes.h"

#include "store/SettingsController.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>

namespace {

// Built on first call, so a caller running before or after any other static initialiser finds the
// object ready.
QTextCharFormat &defaults()
{
    static QTextCharFormat format;
    return format;
}

QTextCharFormat &code()
{
    static QTextCharFormat format;
    return format;
}

// The font arrives by value, so setting its size here leaves the caller's font untouched. The
// colour is read from the palette at this moment, so a later palette change shows only after the
// next rebuild.
QTextCharFormat formatWith(QFont font, double size)
{
    font.setPointSizeF(size);
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(QGuiApplication::palette().color(QPalette::Text));
    return format;
}

QString translate(const char *text)
{
    return QCoreApplication::translate("SnippetType", text);
}

} // namespace

const QTextCharFormat &defaultTextAttributes()
{
    return defaults();
}

const QTextCharFormat &codeTextAttributes()
{
    return code();
}

void updateDefaultTextAttributes()
{
    // Reads the size from the shared settings, which must exist by the time this runs.
    setDefaultTextAttributesFontSize(SettingsController::shared().editorFontSize());
}

void setDefaultTextAttributesFontSize(double size)
{
    defaults() = formatWith(QFontDatabase::systemFont(QFontDatabase::GeneralFont), size);
    // The fixed-width system font is forced to normal weight whatever weight the system gives it,
    // then sized like the general font so both formats share one size.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setWeight(QFont::Normal);
    code() = formatWith(fixed, size);
}

const QTextCharFormat &textAttributes(SnippetType type)
{
    // Only code gets the fixed-width format; formatted, image and smart snippets all use the
    // default one.
    return type == SnippetType::code ? codeTextAttributes() : defaultTextAttributes();
}

QString title(SnippetType type)
{
    switch (type) {
    case SnippetType::plainText:
        return translate("Plain Text");
    case SnippetType::formatted:
        return translate("Formatted");
    case SnippetType::image:
        return translate("Image");
    case SnippetType::smart:
        return translate("Smart");
    case SnippetType::code:
        // Code breaks out and takes the return after the switch, as does any value outside the
        // enum; naming it in the switch keeps every case listed for a compiler's switch warnings.
        // The other functions below follow the same pattern.
        break;
    }
    return translate("Code");
}

QString helpText(SnippetType type)
{
    switch (type) {
    case SnippetType::plainText:
        return translate("Use Text Snippets for simple, unformatted text with no styling, colors, or special effects. "
                         "Text styles may be applied later within the target application.");
    case SnippetType::image:
        return translate("Use this snippet type for one or more embedded images without text. Image snippets can "
                         "also be inserted into other Text Snippets.");
    case SnippetType::formatted:
        return translate("Use Formatted Snippets for text with fonts, styles, colors, links, lists and images. "
                         "Where the target application takes only plain text, the text is inserted without "
                         "its formatting.");
    case SnippetType::smart:
        return translate("Use Smart Snippets for prompts to a language model: the snippet text, with its macros "
                         "filled in, is sent to the chosen AI provider and the answer is inserted.");
    case SnippetType::code:
        break;
    }
    return translate("Use a Code Snippet for code, which can optionally include executable JavaScript for dynamic "
                     "functionality.");
}

QString symbolName(SnippetType type)
{
    switch (type) {
    case SnippetType::plainText:
        return QStringLiteral("format-justify-left");
    case SnippetType::formatted:
        return QStringLiteral("format-text-bold");
    case SnippetType::image:
        return QStringLiteral("image-x-generic");
    case SnippetType::smart:
        return QStringLiteral("help-hint");
    case SnippetType::code:
        break;
    }
    return QStringLiteral("text-x-script");
}

QString title(CaseSensitivityType type)
{
    switch (type) {
    case CaseSensitivityType::CaseSensitive:
        return translate("Case Sensitive");
    case CaseSensitivityType::IgnoreCase:
        return translate("Ignore Case");
    case CaseSensitivityType::AdaptSnippettoCaseOfAbbreviation:
        break;
    }
    return translate("Adapt Case");
}

QString caseDescription(CaseSensitivityType type)
{
    switch (type) {
    case CaseSensitivityType::CaseSensitive:
        return translate("aB, Ab, ab, AB differ");
    case CaseSensitivityType::IgnoreCase:
        return translate("aB, Ab, ab, AB same");
    case CaseSensitivityType::AdaptSnippettoCaseOfAbbreviation:
        break;
    }
    return translate("Adapt Snippet Text to Case of Abbreviation");
}

// The examples keep their quote marks escaped inside the source strings, so translators see them
// as literal quotes.
QString example(CaseSensitivityType type)
{
    switch (type) {
    case CaseSensitivityType::CaseSensitive:
        return translate("\"TY\" expands to \"Thank You\" whereas \"ty\" does not");
    case CaseSensitivityType::IgnoreCase:
        return translate("\"TY\" or \"ty\" expands to \"Thank You\"");
    case CaseSensitivityType::AdaptSnippettoCaseOfAbbreviation:
        break;
    }
    return translate("\"Ty\" expands to \"Thank you\" and \"ty\" expands to \"thank you\"");
}
