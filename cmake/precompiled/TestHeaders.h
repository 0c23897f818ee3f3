// The headers of the test programs: the widget headers and GoogleTest,
// compiled once per build (see zs_add_precompiled_header). Qt Test stays out,
// and its target is not linked where this header is compiled: Qt defines
// macros for it with each test folder's own paths, which would keep one
// precompiled header from fitting every test.
#pragma once

#include "QtWidgetsHeaders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
