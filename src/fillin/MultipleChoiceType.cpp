/*
 * Maps the three multiple-choice types to their stored integers and translated display titles.
 * allCases hands out one static list, and fromRawValue turns a stored number back into a type.
 */
#include "fillin/MultipleChoiceType.h"

#include <QCoreApplication>

namespace MultipleChoiceTypes {

const QList<MultipleChoiceType> &allCases()
{
    // Built on the first call and kept for the program's lifetime, so the returned reference stays
    // valid.
    static const QList<MultipleChoiceType> cases{MultipleChoiceType::separator, MultipleChoiceType::bulletedList,
                                                 MultipleChoiceType::dashedList};
    return cases;
}

std::optional<MultipleChoiceType> fromRawValue(qint64 value)
{
    // An explicit switch rather than a cast, so a stored 3 or -1 yields nullopt instead of an
    // invalid enumerator.
    switch (value) {
    case 0:
        return MultipleChoiceType::separator;
    case 1:
        return MultipleChoiceType::bulletedList;
    case 2:
        return MultipleChoiceType::dashedList;
    default:
        return std::nullopt;
    }
}

QString title(MultipleChoiceType type)
{
    switch (type) {
    case MultipleChoiceType::separator:
        return QCoreApplication::translate("MultipleChoiceType", "Custom Separator");
    case MultipleChoiceType::bulletedList:
        return QCoreApplication::translate("MultipleChoiceType", "\u2022 Bulleted List");
    case MultipleChoiceType::dashedList:
        return QCoreApplication::translate("MultipleChoiceType", "- Dashed List");
    }
    // Reached only for a value outside the enumerators, which gets an empty title.
    return {};
}

} // namespace MultipleChoiceTypes
