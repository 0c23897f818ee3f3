#pragma once

#include <QString>

// The types under which folders and snippets travel in drags and on the
// clipboard, each carrying the record's object URI.
namespace DragTypes {
inline const QString category = QStringLiteral("com.halvorn-software.zorvan-scrivel.category");
inline const QString snippet = QStringLiteral("com.halvorn-software.zorvan-scrivel.snippet");
} // namespace DragTypes
