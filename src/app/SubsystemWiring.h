#pragma once

class ZorvanScrivelApp;

// Connects the subsystems to each other and to the shell: installs the
// desktop services, fills the shell's hooks and the insertion engine's, and
// hands the tray icon's flash to the expansion sound.
void connectSubsystems(ZorvanScrivelApp &app);
