#pragma once

#include "macros/MacroInterpreter.h"

#include <QString>

// One argument of a macro string as the engine reads it, "<none>" when absent.
inline QString argumentOf(const QString &macroString, const QString &key)
{
    return MacroInterpreter::shared().macroArgumentValue(macroString, key).value_or(QStringLiteral("<none>"));
}
