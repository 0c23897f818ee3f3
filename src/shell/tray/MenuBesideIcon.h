#pragma once

#include <QRect>
#include <QSize>

// Where the tray menu opens beside its icon: on the icon's side towards the
// middle of the screen, never over the icon, where a second click would land
// on an entry. An icon in a panel along the top or bottom edge has the menu
// below or above it, one along the left or right edge beside it. The menu
// keeps to the screen; it is shortened where that side has less room.
QRect menuBesideIcon(const QSize &menu, const QRect &icon, const QRect &screen);
