#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

// One press or release of a key, in ms from the start.
struct Stroke {
    QString keysym;
    bool down;
    int atMs;
};

// The X keysym of a character that a test types.
QString keysymFor(QChar character);

// How a keyboard layout types the characters that take more than their own
// key: the keys one after another, each a keysym or a level modifier and a
// keysym or X key code ("ISO_Level3_Shift+e" for € on German, "49" (the
// dead circumflex) then "e" for ê).
using LayoutKeys = std::map<QChar, QStringList>;

// The presses and releases of typing `text`: a key every `intervalMs`, each
// held `holdMs` (so keys overlap when the hold is longer than the interval),
// a key pressed again only after its release, and Shift held over each run
// of capitals, pressed while the key before the run is still down. A level
// modifier of `layoutKeys` goes down just before its key and up before the
// next key goes down.
QList<Stroke> strokesFor(const QString &text, int intervalMs, const std::function<int()> &holdMs,
                         const LayoutKeys &layoutKeys = {});

// One xdotool run that presses and releases the keys at their times.
QStringList xdotoolChain(const QList<Stroke> &strokes);
