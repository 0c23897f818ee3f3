#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

// Names a parameterised test after its case's `name`, so a failure says which row broke.
struct CaseName {
    template <typename Param> std::string operator()(const ::testing::TestParamInfo<Param> &param) const
    {
        std::string name = param.param.name;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    }
};
