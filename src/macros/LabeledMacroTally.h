#pragma once

#include "macros/MacroType.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

class MacroInterpreter;
class MacroSnippet;

// The labels of the labelled macros of some kinds, gathered snippet by
// snippet: the count of MacroInterpreter::numberOfLabeledMacros. Only the
// labels are kept, so that a count over every snippet holds no list of them.
class LabeledMacroTally
{
public:
    LabeledMacroTally(const MacroInterpreter &interpreter, QList<MacroType> kinds);

    // Reads the snippet's macro strings (and leaves them in its cache).
    void add(MacroSnippet &snippet);
    // The macro strings of one snippet.
    void add(const QStringList &macroStrings);
    // Labels counted once for each kind.
    int count() const;

private:
    const MacroInterpreter &m_interpreter;
    QList<MacroType> m_kinds;
    std::vector<QSet<QString>> m_labels;
};
