#pragma once

#include "store/SnippetType.h"

#include <QIcon>

// The pictures of the case sensitivities, the same in every menu and picker:
// an equals sign in a square, in a stack of squares, an arrow up in a square.
QIcon caseSensitivityImage(CaseSensitivityType type);
