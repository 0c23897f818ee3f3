#pragma once

#include "store/EnumCases.h"

// The language-model providers of smart snippets; the code is stored under
// "SelectedAIProvider" in the shared suite.
enum class AIProvider { Apple = 0, OpenAI = 5 };
template <> struct EnumCases<AIProvider> {
    static constexpr std::array all{AIProvider::Apple, AIProvider::OpenAI};
};
