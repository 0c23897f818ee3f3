/*
 * Gives the three MultipleChoiseType values their stored integers and translated titles. allCases
 * returns one list built once, and fromRawValue maps a stored number back to a type.
 */
#include "fillin/MultipleChoiseType.h"

#include <QCoreApplication>

namespace MultipleChoiseTypes {

const QList<MultipleChoiseType> &allCases()
{
    // A function-local static, so every caller gets the same list and the reference never dangles.
    static const QList<MultipleChoiseType> cases{MultipleChoiseType::separator, MultipleChoiseType::bulletedList,
                                                 MultipleChoiseType::dashedList};
    return cases;
}

std::optional<MultipleChoiseType> fromRawValue(qint64 value)
{
    // Each known number is mapped one by one; anything else, e.g. 5, gives nullopt rather than a
    // cast enumerator.
    switch (value) {
    case 0:
        return MultipleChoiseType::separator;
    case 1:
        return MultipleChoiseType::bulletedList;
    case 2:
        return MultipleChoiseType::dashedList;
    default:
        return std::nullopt;
    }
}

QString title(MultipleChoiseType type)
{
    switch (type) {
    case MultipleChoiseType::separator:
        // The translation context is "MultipleChoiseType", so these titles are looked up apart
        // from other contexts.
        return QCoreApplication::translate("MultipleChoiseType", "Custom Separator");
    case MultipleChoiseType::bulletedList:
        return QCoreApplication::translate("MultipleChoiseType", "\u2022 Bulleted List");
    case MultipleChoiseType::dashedList:
        return QCoreApplication::translate("MultipleChoiseType", "- Dashed List");
    }
    // Only a value outside the three enumerators gets here, and it gets an empty string.
    return {};
}

} // namespace MultipleChoiseTypes
