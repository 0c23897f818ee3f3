#pragma once

#include <QPalette>

class QApplication;
class QObject;

// Secondary texts (notes, footers, subtitles) are drawn in the placeholder
// colour. A desktop palette that brings none of its own, as Qt's reading of
// a KDE colour scheme, leaves it half-transparent black, which vanishes on a
// dark window.

// `palette` with the placeholder colour made the text colour at half
// strength in each colour group where it would not stand out from the
// window or the field background; unchanged elsewhere.
QPalette withReadablePlaceholder(QPalette palette);

// Applies withReadablePlaceholder to the application's palette now and
// after every change of it (the desktop switching between light and dark),
// until the returned watcher, a child of the application, is deleted.
QObject *keepPlaceholderTextReadable(QApplication &application);
