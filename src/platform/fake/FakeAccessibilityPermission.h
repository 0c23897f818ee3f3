#pragma once

#include "platform/AccessibilityPermission.h"

class FakeAccessibilityPermission : public AccessibilityPermission
{
public:
    Status check() override
    {
        ++checks;
        return status;
    }

    Status status{true, {}};
    int checks = 0;
};
