#pragma once

// Installs what the shell asks of the other subsystems (ShellServices): the
// keyboard monitor, the accessibility check, the insertion engine's
// clipboard, the key store, the macro engine and the folder shortcuts.
void installShellServices();
