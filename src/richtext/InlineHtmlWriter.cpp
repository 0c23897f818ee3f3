// The inline HTML of RichText::writeInlineHtml: what a web editor takes where
// its caret is, in its own paragraph, font and colour.
#include "richtext/RichText.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <map>

namespace {

// The family and size most of the text's characters have: its body font.
struct BodyFont {
    // Empty when most characters set no family.
    QString family;
    // 0 when most characters set no point size, because those are counted under the key 0.
    double pointSize = 0;
};

// The first of the format's families. When the format sets none, this is an empty string, which is
// also what value(0) gives on an empty list.
QString familyOf(const QTextCharFormat &format)
{
    return format.hasProperty(QTextFormat::FontFamilies) ? format.fontFamilies().toStringList().value(0) : QString();
}

// Every format read in this file goes through here, so the body font and the runs see the same
// adjusted formats.
QTextCharFormat formatOf(const QTextFragment &fragment, const RichText::CharFormatAdjustment &adjust)
{
    return adjust ? adjust(fragment.charFormat()) : fragment.charFormat();
}

// Counts characters, not fragments, for each family and each point size across the whole document.
// A long plain paragraph therefore outweighs many short styled runs.
BodyFont bodyFontOf(const QTextDocument &document, const RichText::CharFormatAdjustment &adjust)
{
    std::map<QString, qsizetype> families;
    std::map<double, qsizetype> sizes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = formatOf(it.fragment(), adjust);
            families[familyOf(format)] += it.fragment().length();
            if (format.hasProperty(QTextFormat::FontPointSize))
                sizes[format.fontPointSize()] += it.fragment().length();
            else
                sizes[0] += it.fragment().length();
        }
    }
    // Returns the first entry with the highest count. Only a strictly greater count replaces the
    // best, and std::map iterates in key order, so a tie goes to the smaller key: sizes {10: 50,
    // 12: 50} give 10.
    const auto most = [](const auto &counts) {
        auto best = counts.begin();
        for (auto it = counts.begin(); it != counts.end(); ++it) {
            if (it->second > best->second)
                best = it;
        }
        return best;
    };
    BodyFont body;
    if (!families.empty())
        body.family = most(families)->first;
    if (!sizes.empty())
        body.pointSize = most(sizes)->first;
    return body;
}

// Writes #rrggbb with no alpha, so a translucent brush comes out opaque.
QString colourOf(const QBrush &brush)
{
    return brush.color().name(QColor::HexRgb);
}

// The style of a fragment's span: what its format sets beyond the body font.
QString styleOf(const QTextCharFormat &format, const BodyFont &body)
{
    // Family and size are written only where they differ from the body font. A brush colour is
    // written whenever the format sets one.
    QStringList style;
    const QString family = familyOf(format);
    if (!family.isEmpty() && family != body.family)
        style << QStringLiteral("font-family:'%1'").arg(QString(family).remove(QLatin1Char('\'')).toHtmlEscaped());
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() != body.pointSize)
        style << QStringLiteral("font-size:%1pt").arg(format.fontPointSize());
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        style << QStringLiteral("color:%1").arg(colourOf(format.foreground()));
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        style << QStringLiteral("background-color:%1").arg(colourOf(format.background()));
    return style.join(QLatin1Char(';'));
}

// Writes a picture attachment as an img carrying its bytes as a data URL; any other object gives
// no HTML. With no recorded type, the type is sniffed from the contents.
QString pictureOf(const QTextCharFormat &format)
{
    const std::optional<TextAttachment> found = RichText::attachment(format);
    if (!found || !found->isPicture())
        return {};
    const QString type = found->fileType.isEmpty() ? UniformType::forContents(found->contents) : found->fileType;
    return QStringLiteral("<img src=\"data:%1;base64,%2\">")
        .arg(UniformType::mimeType(type), QString::fromLatin1(found->contents.toBase64()));
}

// Object replacement characters are dropped before escaping. Qt's line separator, a break inside a
// paragraph, becomes <br>.
QString textOf(const QString &text)
{
    QString escaped = RichText::withoutObjectCharacters(text).toHtmlEscaped();
    escaped.replace(QChar::LineSeparator, QLatin1String("<br>"));
    return escaped;
}

// A run of text in the elements its format asks for, each opened and closed around it.
QString runHtml(const QString &text, const QTextCharFormat &format, const BodyFont &body)
{
    // writeInlineHtml closes a run around every image, so an image run here is a single fragment
    // and gives a single picture.
    if (format.isImageFormat())
        return pictureOf(format);
    QString html = textOf(text);
    // A run of only object characters leaves nothing to wrap.
    if (html.isEmpty())
        return {};
    const auto wrap
        = [&html](const char *element) { html = QStringLiteral("<%1>%2</%1>").arg(QLatin1String(element), html); };
    // Elements nest from the inside out in the order of these checks. A bold italic run becomes
    // <b><i>text</i></b>, then gets its span, and the link is added outermost.
    if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        wrap("sub");
    else if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        wrap("sup");
    if (format.fontStrikeOut())
        wrap("s");
    // An underlined anchor gets no <u>; its <a>, added last, is what marks it.
    if (format.fontUnderline() && !format.isAnchor())
        wrap("u");
    if (format.fontItalic())
        wrap("i");
    // Only weights above QFont::Normal become <b>.
    if (format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() > QFont::Normal)
        wrap("b");
    if (const QString style = styleOf(format, body); !style.isEmpty())
        html = QStringLiteral("<span style=\"%1\">%2</span>").arg(style.toHtmlEscaped(), html);
    // An anchor with an empty href gets no <a>, but its other elements stay.
    if (format.isAnchor() && !format.anchorHref().isEmpty())
        html = QStringLiteral("<a href=\"%1\">%2</a>").arg(format.anchorHref().toHtmlEscaped(), html);
    return html;
}

} // namespace

namespace RichText {

// The body font is found over the whole document first, so each run's span can leave out what
// matches it.
QString writeInlineHtml(const QTextDocument &document, const CharFormatAdjustment &adjust)
{
    const BodyFont body = bodyFontOf(document, adjust);
    QString html = QStringLiteral("<meta charset=\"utf-8\">");
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Paragraphs are joined by <br> rather than <p>, and nothing comes before the first.
        if (block != document.begin())
            html += QLatin1String("<br>");
        // A list keeps its markers as text: an inline paste has no list of its own.
        if (QTextList *list = block.textList()) {
            // itemText gives this item's marker, e.g. "1." in a decimal list. A bulleted list
            // gives an empty string, so a bullet character is written instead.
            const QString marker = list->itemText(block);
            html += (marker.isEmpty() ? QStringLiteral("\u2022") : marker.toHtmlEscaped()) + QLatin1Char(' ');
        }
        // Fragments whose formats are alike once adjusted go out as one run.
        QString run;
        QTextCharFormat runFormat;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = formatOf(it.fragment(), adjust);
            // A run is closed when the format changes and before every image. Two adjacent equal
            // pictures therefore stay separate runs.
            if (!run.isEmpty() && (format != runFormat || format.isImageFormat())) {
                html += runHtml(run, runFormat, body);
                run.clear();
            }
            // runFormat ends as the last fragment's format, which equals that of every fragment
            // before it in the run.
            run += it.fragment().text();
            runFormat = format;
        }
        // Writes the block's last run.
        if (!run.isEmpty())
            html += runHtml(run, runFormat, body);
    }
    return html;
}

} // namespace RichText
