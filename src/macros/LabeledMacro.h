#pragma once

#include <QSet>
#include <QString>

// The macros of one kind that carry one label, across all snippets.
struct LabeledMacro {
    QString label;
    // The first macro string found with this label: the one the editors open.
    QString macroString;
    int numberOfMacrosWithSameLabel = 0;
    // The identifiers (uuid) of the snippets holding at least one of them.
    QSet<QString> snippets;

    // Equal when the macro strings are equal; ordered by label.
    friend bool operator==(const LabeledMacro &a, const LabeledMacro &b) { return a.macroString == b.macroString; }
    friend bool operator<(const LabeledMacro &a, const LabeledMacro &b) { return a.label < b.label; }
    friend bool operator<=(const LabeledMacro &a, const LabeledMacro &b) { return a.label <= b.label; }
    friend bool operator>(const LabeledMacro &a, const LabeledMacro &b) { return a.label > b.label; }
    friend bool operator>=(const LabeledMacro &a, const LabeledMacro &b) { return a.label >= b.label; }
};
