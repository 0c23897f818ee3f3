#pragma once

class QWidget;

// Keeps a window at a fixed width and as tall as its content needs at that
// width: rows that appear (warnings, explanations) make it grow instead of
// overlapping, and word-wrapped texts get all their lines.
void makeHeightFollowContent(QWidget *window, int width);
