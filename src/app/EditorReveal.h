#pragma once

class Snippet;
class ZorvanScrivelApp;

// Opens the main window and, once it is up, shows the snippet in its folder
// (or in All Snippets) selected. The tray menu's and the fill-in window's
// "Edit" go through here.
void revealSnippetInEditor(ZorvanScrivelApp &app, Snippet *snippet);
