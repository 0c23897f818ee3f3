#pragma once

#include <memory>

// The one process-wide instance of a shell model or controller, made on first
// use and kept; tests drop it between cases. A class makes its constructor
// private and befriends SharedInstance<Class>.
template <typename T>
class SharedInstance
{
public:
    static T &get()
    {
        std::unique_ptr<T> &instance = slot();
        if (!instance)
            instance.reset(new T());
        return *instance;
    }

    static bool exists() { return slot() != nullptr; }
    static void reset() { slot().reset(); }

private:
    static std::unique_ptr<T> &slot()
    {
        static std::unique_ptr<T> instance;
        return instance;
    }
};

// Stores `value` in `field` and answers true when it differs: observable
// models notify only on a real change.
template <typename T>
bool assignIfChanged(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
