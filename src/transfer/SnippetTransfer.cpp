#include "transfer/SnippetTransfer.h"

#include "platform/Log.h"
#include "store/Category.h"
#include "store/Snippet.h"

#include <QMimeData>
#include <QUrl>

namespace SnippetTransfer {

QStringList writableTypes(const Category &)
{
    return {categoryType};
}

QStringList writableTypes(const Snippet &)
{
    return {fileURLType, snippetType};
}

std::optional<QByteArray> loadData(Category &folder, const QString &type)
{
    if (type != categoryType) {
        Log::error("aiureg", type);
        return std::nullopt;
    }
    return folder.objectURI().toUtf8();
}

std::optional<QByteArray> loadData(Snippet &snippet, const QString &type)
{
    if (type == snippetType)
        return snippet.objectURI().toUtf8();
    if (type == fileURLType) {
        const std::optional<QString> file = snippet.titledFileURL();
        if (!file)
            return std::nullopt;
        return QUrl::fromLocalFile(*file).toString(QUrl::FullyEncoded).toUtf8();
    }
    Log::error("riFgj93j", type);
    return std::nullopt;
}

QMimeData *mimeData(const QList<Snippet *> &snippets)
{
    auto *data = new QMimeData();
    QList<QUrl> files;
    QByteArrayList uris;
    for (Snippet *snippet : snippets) {
        if (const std::optional<QString> file = snippet->titledFileURL())
            files << QUrl::fromLocalFile(*file);
        uris << snippet->objectURI().toUtf8();
    }
    data->setUrls(files);
    data->setData(snippetType, uris.join('\n'));
    return data;
}

QMimeData *mimeData(Category &folder)
{
    auto *data = new QMimeData();
    data->setData(categoryType, folder.objectURI().toUtf8());
    return data;
}

} // namespace SnippetTransfer
