#include "shell/ShellHooks.h"

#include "platform/ServiceRegistry.h"

// With nothing registered in ServiceRegistry, falls back to one function-local static of empty
// hooks.
ShellHooks &ShellHooks::current()
{
    if (ShellHooks *installed = ServiceRegistry::get<ShellHooks>())
        return *installed;
    static ShellHooks none;
    return none;
}
