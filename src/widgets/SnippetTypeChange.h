#pragma once

#include "store/SnippetType.h"

class Snippet;

// Gives a snippet another type and converts its stored text, so that it
// shows and expands what it held: plain text becomes rich text in the
// default attributes; rich text becomes its plain text (pictures dropped)
// and the rich data is cleared. Nothing happens for the type it has.
void changeSnippetType(Snippet &snippet, SnippetType type);
