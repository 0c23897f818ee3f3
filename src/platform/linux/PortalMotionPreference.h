#pragma once

#include "platform/MotionPreference.h"

#include <optional>

// Reads the desktop's animation setting through the desktop portal's
// settings: GNOME's "enable-animations" switched off, or KDE's animation
// speed set to instant. Without a portal, or one that knows neither, motion
// is not reduced. Read once, on first use.
class PortalMotionPreference final : public MotionPreference
{
public:
    bool reducesMotion() override;

private:
    std::optional<bool> m_reduces;
};
