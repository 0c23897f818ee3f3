#pragma once

class QWidget;

// Keeps `window` as tall as its layout needs at the window's width. A
// window's minimum size counts each wrapped text as one line, so a sheet
// whose notes wrap would push its buttons out of its bottom edge.
void keepTallEnoughForWrappedText(QWidget *window);
