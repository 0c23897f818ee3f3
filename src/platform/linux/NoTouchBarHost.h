#pragma once

#include "platform/TouchBar.h"

// Linux machines have no touch strip above the keyboard: nothing is shown,
// and the bars are never asked for.
class NoTouchBarHost final : public TouchBarHost
{
public:
    void setProvider(TouchBarProvider *) override {}
    void invalidateTouchBar(TouchBarProvider *) override {}
};
