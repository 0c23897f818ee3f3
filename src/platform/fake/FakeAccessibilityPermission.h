/*
 * Counts each check and answers whatever `status` is set to.
 */
#pragma once

#include "platform/AccessibilityPermission.h"

class FakeAccessibilityPermission : public AccessibilityPermission
{
public:
    Result check() override
    {
        ++checks;
        return status;
    }

    Result status{true, {}};
    int checks = 0;
};
