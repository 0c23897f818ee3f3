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

// For a window placed where it was left, maybe on a larger screen: makes it
// no larger than the free part of the screen it lies on and moves it as
// little as it takes to lie wholly on it, title bar included.
void keepWithinScreen(QWidget *window);
