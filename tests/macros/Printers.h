/*
 * Teaches googletest to print QString, TextRange, MacroType and FoundMacro values in failure
 * messages. A found macro prints as its type's raw value followed directly by its range
 * description.
 */
#pragma once

#include "macros/MacroInterpreter.h"

#include <QString>

#include <ostream>

// Readable failure messages for the macro engine's values.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const TextRange &range, std::ostream *out)
{
    *out << range.description().toStdString();
}

inline void PrintTo(MacroType type, std::ostream *out)
{
    *out << MacroTypes::rawValue(type).toStdString();
}

inline void PrintTo(const FoundMacro &macro, std::ostream *out)
{
    *out << MacroTypes::rawValue(macro.type).toStdString() << macro.range.description().toStdString();
}
