#pragma once

class ZorvanScrivelApp;

// The welcome window's pages and the about window.
void connectOnboarding(ZorvanScrivelApp &app);
