#pragma once

#include "store/EnumCases.h"

// The kind of content a snippet holds; the code is stored in the snippet
// record ("formatted") and in the settings for new snippets.
enum class SnippetType { plainText = 0, formatted = 1, image = 2, smart = 5, code = 8 };
template <> struct EnumCases<SnippetType> {
    static constexpr std::array all{SnippetType::plainText, SnippetType::formatted, SnippetType::image,
                                    SnippetType::smart, SnippetType::code};
};

// How a typed abbreviation must match, and whether the text follows its case.
enum class CaseSensitivityType { CaseSensitive = 0, IgnoreCase = 1, AdaptSnippettoCaseOfAbbreviation = 2 };
template <> struct EnumCases<CaseSensitivityType> {
    static constexpr std::array all{CaseSensitivityType::CaseSensitive, CaseSensitivityType::IgnoreCase,
                                    CaseSensitivityType::AdaptSnippettoCaseOfAbbreviation};
};
