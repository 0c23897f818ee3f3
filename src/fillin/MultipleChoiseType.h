#pragma once

#include <QList>
#include <QString>

#include <optional>

// How a multiple-choice options macro writes its chosen options, stored as
// the macro's "choiceType" argument.
enum class MultipleChoiseType { separator = 0, bulletedList = 1, dashedList = 2 };

namespace MultipleChoiseTypes {

// In stored-value order, the order pickers offer them.
const QList<MultipleChoiseType> &allCases();
// 0, 1 and 2 name a type; any other value none.
std::optional<MultipleChoiseType> fromRawValue(qint64 value);
// "Custom Separator", "• Bulleted List", "- Dashed List".
QString title(MultipleChoiseType type);

} // namespace MultipleChoiseTypes
