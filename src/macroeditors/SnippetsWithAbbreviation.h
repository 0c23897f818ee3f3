#pragma once

#include <QList>
#include <QString>

class Snippet;

// The snippets that a nested-snippet macro can name: those with an
// abbreviation, outside the trash and outside Public folders, ordered by
// abbreviation. Read afresh on every call.
namespace SnippetsWithAbbreviation {

QList<Snippet *> fetch();
// "abbreviation [title]", as the pickers list a snippet.
QString entryTitle(Snippet *snippet);

} // namespace SnippetsWithAbbreviation
