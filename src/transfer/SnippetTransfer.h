#pragma once

#include "store/DragTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Category;
class Snippet;
class QMimeData;

// How folders and snippets leave the application when dragged: a folder as
// its object URI, a snippet as its own snippet file (file URL first) and its
// object URI. The URIs only mean something to the same store.
namespace SnippetTransfer {

inline const QString categoryType = DragTypes::category;
inline const QString snippetType = DragTypes::snippet;
inline const QString fileURLType = QStringLiteral("text/uri-list");

// The types offered, in order.
QStringList writableTypes(const Category &folder);
QStringList writableTypes(const Snippet &snippet);

// The data of one type (UTF-8 of a URI or file URL); none, logged, for a type not offered.
std::optional<QByteArray> loadData(Category &folder, const QString &type);
std::optional<QByteArray> loadData(Snippet &snippet, const QString &type);

// The drag of snippets (their files and URIs) or of one folder.
QMimeData *mimeData(const QList<Snippet *> &snippets);
QMimeData *mimeData(Category &folder);

} // namespace SnippetTransfer
