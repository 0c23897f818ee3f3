/*
 * Maps each case sensitivity to its icon in the application's resources.
 */
#include "shell/CaseSensitivityImages.h"

QIcon caseSensitivityImage(CaseSensitivityType type)
{
    switch (type) {
    case CaseSensitivityType::CaseSensitive:
        return QIcon(QStringLiteral(":/icons/case-sensitive.svg"));
    case CaseSensitivityType::IgnoreCase:
        return QIcon(QStringLiteral(":/icons/ignore-case.svg"));
    // Adapt-case falls through to the icon after the switch, as does any value outside the listed
    // cases.
    case CaseSensitivityType::AdaptSnippettoCaseOfAbbreviation:
        break;
    }
    return QIcon(QStringLiteral(":/icons/adapt-case.svg"));
}
