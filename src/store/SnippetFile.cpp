// The drag-out file of a snippet: its own one-snippet file in a private folder.
#include "platform/Log.h"
#include "store/Snippet.h"
#include "store/PrivateFiles.h"
#include "store/SnippetFileEncoder.h"

#include <QUuid>

QString Snippet::fileNameForTitle(const QString &title)
{
    // Newlines become blanks and each run of three blanks becomes one, so "a   b" gives "a b".
    QString name = title;
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
    name.replace(QStringLiteral("   "), QStringLiteral(" "));
    // The characters that may stand unescaped in a URL path, and the blank.
    static const QString allowed = QStringLiteral("!$&'()*+,-./:;=@_~ ");
    QString kept;
    // Every character outside ASCII letters, digits and the allowed set is dropped, so a title
    // written only in another script gives an empty name.
    for (QChar character : name) {
        const char16_t code = character.unicode();
        const bool alphanumeric
            = (code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z') || (code >= u'0' && code <= u'9');
        if (alphanumeric || allowed.contains(character))
            kept += character;
    }
    // Dots and slashes pass the filter but are removed here, so the name holds no path separator
    // or extra extension. The result is cut to 26 characters.
    kept.remove(QLatin1Char('.'));
    kept.remove(QLatin1Char('/'));
    return kept.left(26);
}

std::optional<QString> Snippet::titledFileURL(QString *error)
{
    QString ignored;
    QString &reason = error ? *error : ignored;
    // A cached path is returned without writing again; forgetTitledFile clears it when the snippet
    // changes.
    if (m_derived && m_derived->titledFileURL)
        return m_derived->titledFileURL;
    // The identifier becomes a folder name: nothing but a UUID may.
    const QString identifier = uuid();
    if (QUuid::fromString(identifier).isNull()) {
        reason = QStringLiteral("snippet identifier %1 is no UUID").arg(identifier);
        Log::error("uUidDf7q", reason);
        return std::nullopt;
    }
    // The folder is named by the upper-cased UUID, so snippets with the same title never share a
    // file.
    const QString folder = PrivateFiles::folder(QStringLiteral("drag-out/") + identifier.toUpper());
    if (folder.isEmpty()) {
        reason = QStringLiteral("no private folder for the snippet file");
        Log::error("pFdr0gK2", reason);
        return std::nullopt;
    }
    const QString path = folder + QLatin1Char('/') + fileNameForTitle(title()) + QStringLiteral(".zorvanscrivel");
    const std::optional<QByteArray> encoded = SnippetFileEncoder::encode(*this, &reason);
    if (!encoded) {
        Log::error("z0TxI8D", reason + QStringLiteral(" - path:") + path);
        return std::nullopt;
    }
    if (!PrivateFiles::writeFile(path, *encoded, &reason)) {
        Log::error("wRdf9Tmx", reason + QStringLiteral(" - path:") + path);
        return std::nullopt;
    }
    // Only a written file is cached. Each failure above returns none and leaves the cache empty,
    // so the next call tries again.
    derived().titledFileURL = path;
    return path;
}
