#pragma once

class QWidget;

// Makes a window that is about to be shown, at the size it was given, no
// larger than the free part of the screen under the pointer (without panels)
// and puts it in the middle of it, so that its buttons are on the screen
// also on a small one.
void fitWithinScreen(QWidget *window);

// Only the size part of `fitWithinScreen`: the window manager places the
// window, as it places a second one beside the first.
void fitSizeWithinScreen(QWidget *window);
