#pragma once

#include "store/SnippetType.h"

#include <QString>
#include <QTextCharFormat>

// The process-wide attributes of plain and code snippet text: the system
// font (or the fixed-width system font) at the editor font size, in the
// palette's text colour. Empty until the first update.
const QTextCharFormat &defaultTextAttributes();
const QTextCharFormat &codeTextAttributes();
// Rebuilds both from the current "EditorFontSize".
void updateDefaultTextAttributes();
// Rebuilds both at a fixed size (programs without the editor's settings).
void setDefaultTextAttributesFontSize(double size);

// The attributes a snippet type's plain text is shown with.
const QTextCharFormat &textAttributes(SnippetType type);

// The texts of the snippet types and case rules.
QString title(SnippetType type);
QString helpText(SnippetType type);
// The icon-theme name that stands for the type.
QString symbolName(SnippetType type);
QString title(CaseSensitivityType type);
QString caseDescription(CaseSensitivityType type);
QString example(CaseSensitivityType type);
