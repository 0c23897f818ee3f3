#pragma once

#include <QString>

// How a multiple-choice options macro writes its chosen options, stored as
// the macro's "choiceType" argument.
enum class MultipleChoiseType { separator = 0, bulletedList = 1, dashedList = 2 };
