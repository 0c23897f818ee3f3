/*
 * Maps files to type identifiers by their leading bytes, file-name extension or MIME type, and
 * maps a type back to its extension, MIME type and whether it is a picture; each lookup walks the
 * one table below, so the first matching row wins. It also reduces an attachment's name to a
 * single path component.
 */
#include "richtext/TextAttachment.h"

#include <array>

namespace {

// One row per extension; a type with two extensions has two rows with the same type and MIME type.
struct TypeEntry {
    const char *type;
    const char *extension;
    const char *mimeType;
    bool picture;
};

// The first extension of a type is its preferred one.
constexpr std::array typeTable{
    TypeEntry{UniformType::png, "png", "image/png", true},
    TypeEntry{UniformType::jpeg, "jpeg", "image/jpeg", true},
    TypeEntry{UniformType::jpeg, "jpg", "image/jpeg", true},
    TypeEntry{UniformType::gif, "gif", "image/gif", true},
    TypeEntry{UniformType::heic, "heic", "image/heic", true},
    TypeEntry{UniformType::tiff, "tiff", "image/tiff", true},
    TypeEntry{UniformType::tiff, "tif", "image/tiff", true},
    TypeEntry{UniformType::bmp, "bmp", "image/bmp", true},
    TypeEntry{"org.webmproject.webp", "webp", "image/webp", true},
    TypeEntry{UniformType::pdf, "pdf", "application/pdf", false},
    TypeEntry{"public.plain-text", "txt", "text/plain", false},
};

} // namespace

bool TextAttachment::isPicture() const
{
    // A non-empty fileType is used as it stands even if the bytes say otherwise; only an empty one
    // falls back to sniffing the contents.
    return UniformType::isPicture(fileType.isEmpty() ? UniformType::forContents(contents) : fileType);
}

namespace UniformType {

QString forContents(const QByteArray &contents)
{
    if (contents.startsWith("\x89PNG\r\n\x1a\n"))
        return QString::fromLatin1(png);
    if (contents.startsWith("\xff\xd8\xff"))
        return QString::fromLatin1(jpeg);
    if (contents.startsWith("GIF87a") || contents.startsWith("GIF89a"))
        return QString::fromLatin1(gif);
    // Views of length 4 keep the embedded NUL, which a plain C-string literal would end at.
    if (contents.startsWith(QByteArrayView("II*\0", 4)) || contents.startsWith(QByteArrayView("MM\0*", 4)))
        return QString::fromLatin1(tiff);
    if (contents.startsWith("BM"))
        return QString::fromLatin1(bmp);
    if (contents.startsWith("%PDF-"))
        return QString::fromLatin1(pdf);
    // The size check ensures the four brand bytes at offset 8 exist before they are compared.
    if (contents.size() >= 12 && contents.mid(4, 4) == "ftyp") {
        const QByteArray brand = contents.mid(8, 4);
        if (brand == "heic" || brand == "heix" || brand == "mif1" || brand == "msf1" || brand == "hevc")
            return QString::fromLatin1(heic);
    }
    if (contents.size() >= 12 && contents.startsWith("RIFF") && contents.mid(8, 4) == "WEBP")
        return QStringLiteral("org.webmproject.webp");
    return {};
}

QString forFileName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return {};
    // "photo.JPG" gives "jpg", which matches the second jpeg row; "name." gives an empty extension
    // and no match.
    const QString extension = fileName.mid(dot + 1).toLower();
    for (const TypeEntry &entry : typeTable) {
        if (extension == QLatin1String(entry.extension))
            return QString::fromLatin1(entry.type);
    }
    return {};
}

QString forMimeType(const QString &mimeType)
{
    // " Image/PNG " is trimmed and lowercased to "image/png" before matching.
    const QString lower = mimeType.trimmed().toLower();
    for (const TypeEntry &entry : typeTable) {
        if (lower == QLatin1String(entry.mimeType))
            return QString::fromLatin1(entry.type);
    }
    if (lower == u"image/jpg")
        return QString::fromLatin1(jpeg);
    return {};
}

QString preferredExtension(const QString &fileType)
{
    // The first row of a type wins, so jpeg gives "jpeg" and tiff gives "tiff", never "jpg" or
    // "tif".
    for (const TypeEntry &entry : typeTable) {
        if (fileType == QLatin1String(entry.type))
            return QString::fromLatin1(entry.extension);
    }
    return {};
}

QString mimeType(const QString &fileType)
{
    for (const TypeEntry &entry : typeTable) {
        if (fileType == QLatin1String(entry.type))
            return QString::fromLatin1(entry.mimeType);
    }
    // Any type not in the table gets this, including UniformType::data and an empty type.
    return QStringLiteral("application/octet-stream");
}

bool isPicture(const QString &fileType)
{
    for (const TypeEntry &entry : typeTable) {
        if (fileType == QLatin1String(entry.type))
            return entry.picture;
    }
    return false;
}

} // namespace UniformType

QString safeAttachmentFileName(const QString &name, const QString &fallback)
{
    QString result;
    result.reserve(name.size());
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\') {
            // "a/b\\c.png" keeps "c.png"; "dir/" leaves nothing, so the fallback is returned.
            result.clear(); // keep only the last component
            continue;
        }
        if (c.category() == QChar::Other_Control || c == QChar::Null)
            continue;
        result.append(c);
    }
    result = result.trimmed();
    if (result.isEmpty() || result == u"." || result == u"..")
        return fallback;
    return result;
}
