#pragma once

#include <memory>
#include <vector>

namespace SharedInstances {

using Reset = void (*)();

inline std::vector<Reset> &resets()
{
    static std::vector<Reset> all;
    return all;
}

// Drops every shared instance made so far, the first made last, so that none
// outlives what it was built on. Tests call it between cases.
inline void resetAll()
{
    const std::vector<Reset> all = resets();
    for (auto reset = all.rbegin(); reset != all.rend(); ++reset)
        (*reset)();
}

} // namespace SharedInstances

// The one process-wide instance of a model or controller, made on first use
// and kept; tests drop it between cases. A class makes its constructor
// private and befriends SharedInstance<Class>.
template <typename T> class SharedInstance
{
public:
    static T &get()
    {
        std::unique_ptr<T> &instance = slot();
        if (!instance) {
            static const bool listed = [] {
                SharedInstances::resets().push_back(&SharedInstance<T>::reset);
                return true;
            }();
            (void)listed;
            instance.reset(new T());
        }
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
template <typename T> bool assignIfChanged(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
