#pragma once

#include "platform/AccessibilityPermission.h"

// Trusted in an X11 session whose server offers RECORD (watching keys) and
// XTEST (posting keys). A Wayland session is not trusted: XWayland sees only
// the keys of X11 windows.
class X11AccessibilityPermission : public AccessibilityPermission
{
public:
    Result check() override;
};
