#pragma once

#include <QList>
#include <QString>

#include <optional>

// How a multiple-choice options macro writes its chosen options, stored as
// the macro's "choiceType" argument.
enum class MultipleChoiceType { separator = 0, bulletedList = 1, dashedList = 2 };

namespace MultipleChoiceTypes {

// In stored-value order, the order pickers offer them.
const QList<MultipleChoiceType> &allCases();
// 0, 1 and 2 name a type; any other value none.
std::optional<MultipleChoiceType> fromRawValue(qint64 value);
// "Custom Separator", "• Bulleted List", "- Dashed List".
QString title(MultipleChoiceType type);

} // namespace MultipleChoiceTypes
