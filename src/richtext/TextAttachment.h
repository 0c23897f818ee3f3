#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>

// One file held by rich text, usually a picture, kept with its original bytes.
struct TextAttachment {
    // The file's bytes exactly as read.
    QByteArray contents;
    // A bare file name: never empty, no "/" or "\", never "." or "..".
    QString fileName;
    // Uniform type identifier, "public.png", "public.jpeg", ...; empty when unknown.
    QString fileType;
    // Size shown in the text, in points; empty for the picture's own size.
    QSizeF displaySize;

    bool isPicture() const;
    bool operator==(const TextAttachment &other) const = default;
};

// The type identifiers of files, their extensions and MIME types.
namespace UniformType {

inline constexpr auto png = "public.png";
inline constexpr auto jpeg = "public.jpeg";
inline constexpr auto gif = "com.compuserve.gif";
inline constexpr auto heic = "public.heic";
inline constexpr auto tiff = "public.tiff";
inline constexpr auto bmp = "com.microsoft.bmp";
inline constexpr auto pdf = "com.adobe.pdf";
inline constexpr auto data = "public.data";

// By the file's leading bytes; empty when they say nothing.
QString forContents(const QByteArray &contents);
// By the file name's extension; empty when unknown.
QString forFileName(const QString &fileName);
// By MIME type ("image/png"); empty when unknown.
QString forMimeType(const QString &mimeType);
// The extension without dot ("png"); empty when the type names none.
QString preferredExtension(const QString &fileType);
QString mimeType(const QString &fileType);
bool isPicture(const QString &fileType);

} // namespace UniformType

// A file name that is safe to use as one path component: the last component
// of `name`, without control characters; `fallback` when nothing is left or
// it is "." or "..".
QString safeAttachmentFileName(const QString &name, const QString &fallback);
