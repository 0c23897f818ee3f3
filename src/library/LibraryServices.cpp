/*
 * Answers the registered services, or one static default whose methods answer none.
 */
#include "library/LibraryServices.h"

#include "platform/ServiceRegistry.h"

LibraryServices &LibraryServices::current()
{
    if (LibraryServices *installed = ServiceRegistry::get<LibraryServices>())
        return *installed;
    static LibraryServices none;
    return none;
}
