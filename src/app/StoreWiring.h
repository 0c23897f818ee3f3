#pragma once

// Opens the snippet store's services for the rest of the application: the
// shell's and the store's views of each other, the macro engine's store
// services, the sidebar counts and the user's messages about a store that
// can't be opened or saved. Call before the application object is made.
void installStoreServices();
