#pragma once

#include "store/SnippetType.h"

#include <QObject>
#include <QPointer>

// The snippet behind a fill-in window, as far as the window needs it. The
// store's record travels along untouched for "Edit" and the use count; it
// becomes null when the record goes away while the window is open.
struct FillInSnippet {
    SnippetType type = SnippetType::plainText;
    bool executesAsJavaScript = false;
    QPointer<QObject> record;
};
