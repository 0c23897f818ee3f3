#pragma once

class QWidget;

// Escape and Ctrl+W close `window`, as they close every window of ours, also
// while one of its fields has the keyboard.
void closeWithKeys(QWidget *window);
