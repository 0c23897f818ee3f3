#pragma once

#include <QObject>

#include <functional>

// Opens the snippet store's services for the rest of the application: the
// shell's and the store's views of each other, the macro engine's store
// services, the sidebar counts and the user's messages about a store that
// can't be opened or saved. Call before the application object is made;
// the store's records are then read on a thread of their own.
void installStoreServices();

// Runs `work` from the event loop once the store's records are in memory
// (they are read on a thread of their own while the application starts).
void whenStoreIsLoaded(QObject *context, const std::function<void()> &work);
