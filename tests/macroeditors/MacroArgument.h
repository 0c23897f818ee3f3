#pragma once

#include "macros/HSSnippetMacroInterpreter.h"

#include <QString>

// One argument of a macro string as the engine reads it, "<none>" when absent.
inline QString argumentOf(const QString &macroString, const QString &key)
{
    return HSSnippetMacroInterpreter::shared().macroArgumentValue(macroString, key).value_or(QStringLiteral("<none>"));
}
