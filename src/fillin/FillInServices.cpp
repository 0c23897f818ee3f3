/*
 * Returns the registry's installed services, else a static instance of the neutral defaults.
 */
#include "fillin/FillInServices.h"

#include "platform/ServiceRegistry.h"

FillInServices &FillInServices::current()
{
    if (FillInServices *installed = ServiceRegistry::get<FillInServices>())
        return *installed;
    static FillInServices none;
    return none;
}
