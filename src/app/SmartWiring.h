#pragma once

class ZorvanScrivelApp;

// Connects smart snippets and scripts: the desktop's keyring as the key
// store, the generator that the insertion engine asks for a smart or script
// snippet's text, the generation buttons of the editor's preview, and the
// Smart Snippets pane in the settings window.
void connectSmartSnippets(ZorvanScrivelApp &app);
