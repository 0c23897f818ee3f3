/*
 * Hands out the one shared LibraryHooks through SharedInstance.
 */
#include "library/LibraryHooks.h"

#include "platform/SharedInstance.h"

LibraryHooks &LibraryHooks::current()
{
    return SharedInstance<LibraryHooks>::get();
}
