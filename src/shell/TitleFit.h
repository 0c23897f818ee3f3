#pragma once

class QWidget;

// Makes a small window wide enough for the window manager to show its whole
// title beside the title bar's buttons, instead of cutting it short.
void widenForTitle(QWidget *window);
