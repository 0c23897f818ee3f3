#pragma once

#include "store/SnippetType.h"

#include <QIcon>

// The symbol of a snippet type, the same in the sidebar, the pickers and the
// menus, readable in every palette.
namespace SnippetTypeIcon {

QIcon of(SnippetType type);

} // namespace SnippetTypeIcon
