#pragma once

// The desktop's accessibility setting for motion: whether the user asked for
// animations to be left out.
class MotionPreference
{
public:
    virtual ~MotionPreference() = default;

    virtual bool reducesMotion() = 0;
};
