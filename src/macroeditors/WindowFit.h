#pragma once

class QWidget;

// Lets the window of `widget` grow to the height its content asks for, once
// the layout has taken the rows just shown. A window's minimum size leaves
// out wrapped text, so it does not grow by itself when an editor shows more rows.
void growWindowToContent(QWidget *widget);
