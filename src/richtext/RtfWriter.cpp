/*
 * Writes a QTextDocument as RTF in one pass over the document. collectTables() first walks every
 * block and fragment to fill the font, colour and list tables. write() then renders the body into
 * m_body and puts the header, built from those tables, in front of it. Character format words are
 * cached by format index, so fragments that share a format reuse the same bytes. Attachments
 * become either hex \pict groups or \NeXTGraphic references whose contents are gathered in
 * m_files, one file per distinct name and contents, for the caller to store next to the RTF.
 */
#include "richtext/RtfWriter.h"

#include "richtext/PictureReading.h"
#include "richtext/RichText.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <cmath>
#include <map>

namespace {

// Embedded puts pictures into the RTF itself; References writes file names and collects the files.
enum class AttachmentMode { Embedded, References };

int twips(qreal points)
{
    // Points to twips, 20 to a point: 12.5 pt gives 250.
    return static_cast<int>(std::lround(points * 20.0));
}

QString familyOf(const QTextCharFormat &format, const QTextDocument &document)
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return document.defaultFont().family();
}

// RTF names the tab at the start of a number's text by its length byte.
struct ListStyleWords {
    // The \levelnfc and \levelnfcn value; all bullet styles share one and differ only in marker
    // and text.
    int numberFormat;
    // The name written in braces into \levelmarker.
    const char *marker;
    const char *levelText; // after the length byte; "%" stands for the level's number
};

ListStyleWords wordsFor(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListCircle:
        return {23, "circle", "\\u9702 ?"};
    case QTextListFormat::ListSquare:
        return {23, "square", "\\u9642 ?"};
    case QTextListFormat::ListDecimal:
        return {0, "decimal", "%."};
    case QTextListFormat::ListLowerAlpha:
        return {4, "lower-alpha", "%."};
    case QTextListFormat::ListUpperAlpha:
        return {3, "upper-alpha", "%."};
    case QTextListFormat::ListLowerRoman:
        return {2, "lower-roman", "%."};
    case QTextListFormat::ListUpperRoman:
        return {1, "upper-roman", "%."};
    // Covers the disc style and any style not listed above.
    default:
        return {23, "disc", "\\u8226 ?"};
    }
}

// The bullet written as the \listtext marker when the list gives no item text.
QString bulletFor(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListCircle:
        return QString(QChar(0x25E6));
    case QTextListFormat::ListSquare:
        return QString(QChar(0x25AA));
    default:
        return QString(QChar(0x2022));
    }
}

// Text as RTF: the special characters escaped, non-ASCII as \\u escapes.
void appendEscaped(QByteArray &out, QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\\':
            out += "\\\\";
            continue;
        case u'{':
            out += "\\{";
            continue;
        case u'}':
            out += "\\}";
            continue;
        case u'\t':
            out += "\\tab ";
            continue;
        case 0x2028:
            out += "\\line ";
            continue;
        case 0x00A0:
            out += "\\~";
            continue;
        default:
            break;
        }
        // Printable ASCII goes out unchanged; 0x7F falls through both branches and is dropped.
        if (u >= 0x20 && u < 0x7F) {
            out += static_cast<char>(u);
        } else if (u >= 0x80) {
            // With a fallback for readers that know no \u: the Latin-1 byte, or "?".
            out += "\\u" + QByteArray::number(static_cast<qint16>(u));
            if (u >= 0xA0 && u <= 0xFF)
                out += "\\'" + QByteArray::number(u, 16);
            else
                out += '?';
        }
        // Other control characters have no place in RTF text.
    }
}

// Collects the tables and body for one document; each instance is meant for one call of write().
class Writer
{
public:
    Writer(const QTextDocument &document, AttachmentMode mode)
        : m_document(document)
        , m_mode(mode)
    {
    }

    QByteArray write();
    QList<RtfWriter::NamedFile> files() const { return m_files; }

private:
    void collectTables();
    int fontIndex(const QString &family);
    int colourIndex(const QColor &colour);
    void writeHeader(QByteArray &out) const;
    void writeListTables(QByteArray &out) const;
    void writeParagraph(const QTextBlock &block);
    void writeCharacterFormat(const QTextCharFormat &format);
    void writeCharacterFormat(const QTextFragment &fragment);
    void writeRun(const QTextFragment &fragment);
    void writeAttachment(const TextAttachment &attachment);
    void writeEmbeddedPicture(const TextAttachment &attachment);
    QString fileNameFor(const TextAttachment &attachment);
    void writeText(QStringView text);

    const QTextDocument &m_document;
    AttachmentMode m_mode;
    QByteArray m_body;
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    QList<QColor> m_colours;
    QHash<QRgb, int> m_colourIndex;
    // Ordered by pointer, so the tables list lists in that order, while their numbers follow the
    // first block that uses each list.
    std::map<const QTextList *, int> m_lists; // list -> \ls number
    QList<RtfWriter::NamedFile> m_files;
    QHash<QString, int> m_fileIndex;
    // Each value is the exact run of words writeCharacterFormat() produced for that index,
    // trailing space included.
    QHash<int, QByteArray> m_formatWords; // by the document's format index
};

// Each family gets the next index on first sight; collectTables() registers the document's default
// font first, so it is always 0, which the header's \deff0 names.
int Writer::fontIndex(const QString &family)
{
    const auto found = m_fontIndex.constFind(family);
    if (found != m_fontIndex.constEnd())
        return found.value();
    const int index = static_cast<int>(m_fonts.size());
    m_fonts.append(family);
    m_fontIndex.insert(family, index);
    return index;
}

int Writer::colourIndex(const QColor &colour)
{
    // Keyed by rgb(), which drops alpha, so colours that differ only in transparency share one
    // entry.
    const QRgb rgb = colour.rgb();
    const auto found = m_colourIndex.constFind(rgb);
    if (found != m_colourIndex.constEnd())
        return found.value();
    m_colours.append(colour);
    // Taken after appending: the first colour gets 1, because the \colortbl written in the header
    // starts with an empty entry.
    const int index = static_cast<int>(m_colours.size()); // 0 is the automatic colour
    m_colourIndex.insert(rgb, index);
    return index;
}

void Writer::collectTables()
{
    fontIndex(m_document.defaultFont().family());
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        if (QTextList *list = block.textList(); list && !m_lists.count(list)) {
            // Lists are numbered 1, 2, ... in the order their first block appears.
            const int number = static_cast<int>(m_lists.size()) + 1;
            m_lists.emplace(list, number);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            fontIndex(familyOf(format, m_document));
            // Only brushes that are set and not NoBrush get a colour, the same test
            // writeCharacterFormat() uses when it looks the colour up.
            if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
                colourIndex(format.foreground().color());
            if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
                colourIndex(format.background().color());
        }
    }
}

void Writer::writeHeader(QByteArray &out) const
{
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\n{\\fonttbl";
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        appendEscaped(out, m_fonts[i]);
        out += ";}";
    }
    // The leading ";" is the empty automatic entry that takes index 0.
    out += "}\n{\\colortbl;";
    for (const QColor &colour : m_colours) {
        out += "\\red" + QByteArray::number(colour.red()) + "\\green" + QByteArray::number(colour.green()) + "\\blue"
            + QByteArray::number(colour.blue()) + ';';
    }
    out += "}\n";
    writeListTables(out);
}

void Writer::writeListTables(QByteArray &out) const
{
    if (m_lists.empty())
        return;
    out += "{\\*\\listtable";
    for (const auto &[list, number] : m_lists) {
        const ListStyleWords words = wordsFor(list->format().style());
        out += "{\\list\\listtemplateid" + QByteArray::number(number) + "\\listhybrid";
        // Nine levels, each indented 720 twips more than the last: level 0 at 720, level 8 at
        // 6480.
        for (int level = 0; level < 9; ++level) {
            const QByteArray nfc = QByteArray::number(words.numberFormat);
            out += "{\\listlevel\\levelnfc" + nfc + "\\levelnfcn" + nfc
                + "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1\\levelspace360\\levelindent0"
                + "{\\*\\levelmarker \\{" + words.marker + "\\}}";
            QByteArray text = words.levelText;
            if (text.contains('%')) {
                // The placeholder becomes the level's index as a byte: at level 2 a decimal list
                // writes \leveltext\'02\'02.; with \levelnumbers\'01 pointing at it. A single hex
                // digit is enough because level never passes 8.
                text.replace('%', "\\'0" + QByteArray::number(level));
                out += "{\\leveltext\\'02" + text + ";}{\\levelnumbers\\'01;}";
            } else {
                // Bullets have no number, so the text is one character long and \levelnumbers
                // stays empty.
                out += "{\\leveltext\\'01" + text + ";}{\\levelnumbers;}";
            }
            const QByteArray indent = QByteArray::number(720 * (level + 1));
            out += "\\fi-360\\li" + indent + "\\lin" + indent + " }";
        }
        // \listid equals the list's number, which the override table below maps to the same \ls
        // number the paragraphs use.
        out += "{\\listname ;}\\listid" + QByteArray::number(number) + "}";
    }
    out += "}\n{\\*\\listoverridetable";
    for (const auto &[list, number] : m_lists) {
        const QByteArray id = QByteArray::number(number);
        out += "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + "}";
    }
    out += "}\n";
}

QByteArray Writer::write()
{
    collectTables();
    m_body.reserve(m_document.characterCount() * 2 + 256);
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        writeParagraph(block);
        // \par goes only between blocks, so the output ends without an extra empty paragraph.
        if (block.next().isValid())
            m_body += "\\par\n";
    }
    QByteArray out;
    out.reserve(m_body.size() + 1024);
    writeHeader(out);
    out += m_body;
    // Closes the group that "{\rtf1" opens in the header.
    out += "}\n";
    return out;
}

void Writer::writeParagraph(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    m_body += "\\pard";
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    // Centre is tested before justify and right; left, leading or no alignment at all gives \ql.
    if (alignment & Qt::AlignHCenter)
        m_body += "\\qc";
    else if (alignment & Qt::AlignJustify)
        m_body += "\\qj";
    else if (alignment & (Qt::AlignRight | Qt::AlignTrailing))
        m_body += "\\qr";
    else
        m_body += "\\ql";
    for (const QTextOption::Tab &tab : format.tabPositions()) {
        // Left tabs need no type word; any other type comes before its \tx position.
        if (tab.type == QTextOption::RightTab)
            m_body += "\\tqr";
        else if (tab.type == QTextOption::CenterTab)
            m_body += "\\tqc";
        else if (tab.type == QTextOption::DelimiterTab)
            m_body += "\\tqdec";
        m_body += "\\tx" + QByteArray::number(twips(tab.position));
    }
    QTextList *list = block.textList();
    if (list) {
        // A list indent of 1 is level 0, clamped to the nine levels the list table defines: indent
        // 3 gives \ilvl2 and \li2160, matching that level's table entry.
        const int level = std::clamp(list->format().indent() - 1, 0, 8);
        const QByteArray indent = QByteArray::number(720 * (level + 1));
        m_body += "\\fi-360\\li" + indent + "\\ls" + QByteArray::number(m_lists.at(list)) + "\\ilvl"
            + QByteArray::number(level);
    } else {
        // A block's own left margin and first-line indent are written only outside lists, which
        // set their own \li and \fi.
        if (format.leftMargin() != 0)
            m_body += "\\li" + QByteArray::number(twips(format.leftMargin()));
        if (format.textIndent() != 0)
            m_body += "\\fi" + QByteArray::number(twips(format.textIndent()));
    }
    if (format.rightMargin() != 0)
        m_body += "\\ri" + QByteArray::number(twips(format.rightMargin()));
    if (format.topMargin() != 0)
        m_body += "\\sb" + QByteArray::number(twips(format.topMargin()));
    if (format.bottomMargin() != 0)
        m_body += "\\sa" + QByteArray::number(twips(format.bottomMargin()));
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // A percentage becomes 240ths of a line: 150% gives \sl360\slmult1.
        m_body += "\\sl" + QByteArray::number(std::lround(format.lineHeight() * 240.0 / 100.0)) + "\\slmult1";
        break;
    case QTextBlockFormat::FixedHeight:
        // A negative \sl asks for exactly this height, a positive one (below) for at least this
        // height.
        m_body += "\\sl-" + QByteArray::number(twips(format.lineHeight())) + "\\slmult0";
        break;
    case QTextBlockFormat::MinimumHeight:
        m_body += "\\sl" + QByteArray::number(twips(format.lineHeight())) + "\\slmult0";
        break;
    default:
        break;
    }
    // The space ends the last control word before any text follows.
    m_body += ' ';
    if (list) {
        // For readers without lists: the marker as text, which list-aware readers skip.
        const QString marker = list->itemText(block);
        m_body += "{\\listtext\\tab ";
        writeText(marker.isEmpty() ? bulletFor(list->format().style()) : marker);
        m_body += "\\tab }";
    }

    // The href of the hyperlink field currently open; neighbouring fragments with the same href
    // share one field.
    QString openLink;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat charFormat = fragment.charFormat();
        const QString link = charFormat.isAnchor() ? charFormat.anchorHref() : QString();
        if (link != openLink) {
            if (!openLink.isEmpty())
                m_body += "}}";
            if (!link.isEmpty()) {
                m_body += "{\\field{\\*\\fldinst{HYPERLINK \"";
                // A quote would end the field's argument; in a URL it is %22 anyway.
                writeText(QString(link).replace(u'"', QStringLiteral("%22")));
                m_body += "\"}}{\\fldrslt ";
            }
            openLink = link;
        }
        writeRun(fragment);
    }
    if (!openLink.isEmpty())
        m_body += "}}";
}

void Writer::writeCharacterFormat(const QTextCharFormat &format)
{
    // The family was registered by collectTables(), so this lookup finds it.
    m_body += "\\f" + QByteArray::number(m_fontIndex.value(familyOf(format, m_document)));
    qreal size = format.fontPointSize();
    // The size falls back from the format to the document's font and then to 12 points; \fs counts
    // half points, so 10.5 pt gives \fs21.
    if (size <= 0)
        size = m_document.defaultFont().pointSizeF();
    if (size <= 0)
        size = 12;
    m_body += "\\fs" + QByteArray::number(std::lround(size * 2));
    // DemiBold and anything heavier counts as bold.
    if (format.fontWeight() >= QFont::DemiBold)
        m_body += "\\b";
    if (format.fontItalic())
        m_body += "\\i";
    if (format.fontUnderline())
        m_body += "\\ul";
    if (format.fontStrikeOut())
        m_body += "\\strike";
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        m_body += "\\cf" + QByteArray::number(m_colourIndex.value(format.foreground().color().rgb()));
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        m_body += "\\cb" + QByteArray::number(m_colourIndex.value(format.background().color().rgb()));
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        m_body += "\\super";
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        m_body += "\\sub";
    m_body += ' ';
}

void Writer::writeCharacterFormat(const QTextFragment &fragment)
{
    const int index = fragment.charFormatIndex();
    // The cache is safe to reuse because the tables do not change once collectTables() has run.
    if (const auto found = m_formatWords.constFind(index); found != m_formatWords.constEnd()) {
        m_body += found.value();
        return;
    }
    const qsizetype start = m_body.size();
    writeCharacterFormat(fragment.charFormat());
    // mid(start) takes exactly the bytes the call above appended.
    m_formatWords.insert(index, m_body.mid(start));
}

void Writer::writeRun(const QTextFragment &fragment)
{
    const QTextCharFormat format = fragment.charFormat();
    if (format.isImageFormat() || format.objectType() != QTextFormat::NoObject) {
        const auto attachment = RichText::attachment(format);
        if (!attachment)
            return; // objects that are no attachment (the editor's own) have no RTF form
        // An object fragment of length n holds n object characters; each is written as a group of
        // its own with the same attachment.
        for (int i = 0; i < fragment.length(); ++i) {
            m_body += '{';
            writeCharacterFormat(format);
            writeAttachment(*attachment);
            m_body += '}';
        }
        return;
    }
    // Each run gets its own group, so its format words end with it instead of carrying into the
    // next run.
    m_body += '{';
    writeCharacterFormat(fragment);
    writeText(fragment.text());
    m_body += '}';
}

// Reads only the picture's header for its size; gives an invalid QSize when the data is not a
// readable image.
QSize pixelSize(const QByteArray &contents)
{
    QBuffer buffer;
    buffer.setData(contents);
    QImageReader reader(&buffer);
    return reader.size();
}

QSizeF shownSize(const TextAttachment &attachment, const QSize &pixels)
{
    if (attachment.displaySize.width() > 0 && attachment.displaySize.height() > 0)
        return attachment.displaySize;
    return QSizeF(pixels); // one pixel per point, as the pictures' own size is read
}

void Writer::writeAttachment(const TextAttachment &attachment)
{
    // In Embedded mode, contents that are not a picture end up giving no output in
    // writeEmbeddedPicture().
    if (m_mode == AttachmentMode::Embedded) {
        writeEmbeddedPicture(attachment);
        return;
    }
    const QString name = fileNameFor(attachment);
    m_body += "{{\\NeXTGraphic ";
    writeText(name);
    // Only pictures have their pixel size read; other attachments get a size only from
    // displaySize, and without one no \width or \height is written.
    const QSizeF size = shownSize(attachment, attachment.isPicture() ? pixelSize(attachment.contents) : QSize());
    if (size.width() > 0 && size.height() > 0)
        m_body += " \\width" + QByteArray::number(twips(size.width())) + " \\height"
            + QByteArray::number(twips(size.height()));
    m_body += " \\appleattachmentpadding0 \\appleembedattachment0 \\appleaqc\n}\\'ac}";
}

void Writer::writeEmbeddedPicture(const TextAttachment &attachment)
{
    // The type is taken from the bytes themselves, not from the attachment's fileType.
    const QString type = UniformType::forContents(attachment.contents);
    QByteArray data = attachment.contents;
    QByteArray blip = "\\pngblip";
    if (type == UniformType::jpeg) {
        blip = "\\jpegblip";
    } else if (type != UniformType::png) {
        // RTF readers know PNG and JPEG; other pictures travel as PNG.
        const QImage image = PictureReading::read(attachment.contents);
        // A picture that cannot be decoded or re-encoded is left out, leaving only the group
        // braces writeRun() put around it.
        if (image.isNull())
            return;
        // The buffer writes into data, which is emptied first, so data ends up holding only the
        // PNG.
        QBuffer buffer(&data);
        data.clear();
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return;
    }
    const QSize pixels = pixelSize(data);
    const QSizeF size = shownSize(attachment, pixels);
    m_body += "{\\pict" + blip;
    // \picw and \pich are written only when the size could be read from the final bytes.
    if (pixels.isValid())
        m_body += "\\picw" + QByteArray::number(pixels.width()) + "\\pich" + QByteArray::number(pixels.height());
    if (size.width() > 0 && size.height() > 0)
        m_body += "\\picwgoal" + QByteArray::number(twips(size.width())) + "\\pichgoal"
            + QByteArray::number(twips(size.height()));
    m_body += '\n';
    const QByteArray hex = data.toHex();
    // The hex goes out in lines of 128 characters: a 100-byte picture gives 200 characters, split
    // into lines of 128 and 72.
    for (qsizetype i = 0; i < hex.size(); i += 128) {
        m_body += QByteArrayView(hex).sliced(i, std::min<qsizetype>(128, hex.size() - i));
        m_body += '\n';
    }
    m_body += '}';
}

QString Writer::fileNameFor(const TextAttachment &attachment)
{
    // The extension comes from fileType, or from the contents when fileType is empty.
    const QString extension = UniformType::preferredExtension(
        attachment.fileType.isEmpty() ? UniformType::forContents(attachment.contents) : attachment.fileType);
    const QString fallback
        = extension.isEmpty() ? QStringLiteral("Attachment") : QStringLiteral("Attachment.") + extension;
    QString name = safeAttachmentFileName(attachment.fileName, fallback);
    // TXT.rtf is the name RtfdArchive::rtf() looks for first, and names starting "__@" include the
    // folder metadata names the archive reader drops, so an attachment may take neither.
    if (name == u"TXT.rtf" || name.startsWith(u"__@"))
        name = fallback;
    const qsizetype dot = name.lastIndexOf(u'.');
    // The dot > 0 test keeps a name such as ".hidden" whole, so numbers go after it.
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString suffix = dot > 0 ? name.mid(dot) : QString();
    // A name already taken by other contents gets a number: "photo.png" becomes "photo 1.png",
    // then "photo 2.png". Contents equal to the file under the name being tried reuse that name.
    for (int number = 1;; ++number) {
        const auto found = m_fileIndex.constFind(name);
        if (found == m_fileIndex.constEnd()) {
            m_fileIndex.insert(name, static_cast<int>(m_files.size()));
            m_files.append({name, attachment.contents});
            return name;
        }
        if (m_files[found.value()].contents == attachment.contents)
            return name; // the same file twice in the text is stored once
        name = stem + u' ' + QString::number(number) + suffix;
    }
}

void Writer::writeText(QStringView text)
{
    appendEscaped(m_body, text);
}

} // namespace

namespace RtfWriter {

QByteArray writeEmbedded(const QTextDocument &document)
{
    return Writer(document, AttachmentMode::Embedded).write();
}

// files is replaced with the collected files, one for each distinct name the RTF refers to.
QByteArray writeWithReferences(const QTextDocument &document, QList<NamedFile> &files)
{
    Writer writer(document, AttachmentMode::References);
    QByteArray rtf = writer.write();
    files = writer.files();
    return rtf;
}

} // namespace RtfWriter
