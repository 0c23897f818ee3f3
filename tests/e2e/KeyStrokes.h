#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One press or release of a key, in ms from the start.
struct Stroke {
    QString keysym;
    bool down;
    int atMs;
};

// The X keysym of a character that a test types.
QString keysymFor(QChar character);

// The presses and releases of typing `text`: a key every `intervalMs`, each
// held `holdMs` (so keys overlap when the hold is longer than the interval),
// a key pressed again only after its release, and Shift held over each run
// of capitals, pressed while the key before the run is still down.
QList<Stroke> strokesFor(const QString &text, int intervalMs, const std::function<int()> &holdMs);

// One xdotool run that presses and releases the keys at their times.
QStringList xdotoolChain(const QList<Stroke> &strokes);
