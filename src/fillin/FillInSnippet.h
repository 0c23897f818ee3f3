#pragma once

#include "store/RecordPointer.h"
#include "store/Snippet.h"
#include "store/SnippetType.h"

// The snippet behind a fill-in window, as far as the window needs it. The
// store's record travels along untouched for "Edit" and the use count; it
// becomes null when the record goes away while the window is open.
struct FillInSnippet {
    SnippetType type = SnippetType::plainText;
    bool executesAsJavaScript = false;
    RecordPointer<Snippet> record;
};
