#pragma once

class ZorvanScrivelApp;

// The welcome window's pages.
void connectOnboarding(ZorvanScrivelApp &app);
