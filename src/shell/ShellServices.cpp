#include "shell/ShellServices.h"

#include "platform/ServiceRegistry.h"

// With nothing registered, answers one static base instance whose virtual defaults do nothing and
// return neutral values.
ShellServices &ShellServices::current()
{
    if (ShellServices *installed = ServiceRegistry::get<ShellServices>())
        return *installed;
    static ShellServices none;
    return none;
}
