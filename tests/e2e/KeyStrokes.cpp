/*
 * Turns text that a test types into timed key presses and releases, then into one xdotool argument
 * list. strokesFor walks the text with a running millisecond clock and names each key through the
 * layout map or keysymFor. Overlapping keys make it append strokes out of time order, so it sorts
 * them by time at the end. xdotoolChain needs that sorted list and turns the gaps between stroke
 * times into sleeps.
 */
#include "KeyStrokes.h"

#include <algorithm>
#include <map>

QString keysymFor(QChar character)
{
    static const std::map<QChar, QString> named = {
        {QLatin1Char(' '), QStringLiteral("space")},
        {QLatin1Char('.'), QStringLiteral("period")},
        {QLatin1Char(','), QStringLiteral("comma")},
        {QLatin1Char(';'), QStringLiteral("semicolon")},
        {QLatin1Char('\n'), QStringLiteral("Return")},
    };
    const auto found = named.find(character);
    // Any other character goes as itself, lowercased, because strokesFor presses Shift as a
    // separate key: 'A' gives "a".
    return found != named.end() ? found->second : QString(character.toLower());
}

QList<Stroke> strokesFor(const QString &text, int intervalMs, const std::function<int()> &holdMs,
                         const LayoutKeys &layoutKeys)
{
    QList<Stroke> strokes;
    std::map<QString, int> releasedAt;
    int now = 0;
    bool shiftDown = false;
    int lastUp = 0;
    for (const QChar character : text) {
        const bool capital = character.isUpper();
        if (capital && !shiftDown) {
            strokes.append({QStringLiteral("Shift_L"), true, now});
            now += 1;
            shiftDown = true;
        } else if (!capital && shiftDown) {
            // Shift comes up only 1 ms after the latest key release, so a capital that is still
            // held is not typed lowercase. For "Ab" at interval 10 and hold 30, Shift goes down at
            // 0, A is held from 1 to 31, and Shift comes up at 32.
            now = std::max(now, lastUp + 1);
            strokes.append({QStringLiteral("Shift_L"), false, now});
            now += 1;
            shiftDown = false;
        }
        const auto layoutKey = layoutKeys.find(character);
        const QStringList keys = layoutKey != layoutKeys.end() ? layoutKey->second : QStringList{keysymFor(character)};
        for (const QString &key : keys) {
            const QStringList chord = key.split(QLatin1Char('+'));
            const QString &keysym = chord.last();
            const auto released = releasedAt.find(keysym);
            if (released != releasedAt.end())
                now = std::max(now, released->second + 1);
            const int hold = holdMs();
            if (chord.size() > 1) {
                strokes.append({chord.first(), true, now});
                // The modifier is held at least 1 ms, and it comes up before the next key goes
                // down. At interval 120 and hold 90 with the modifier down at t, it is up at t+89,
                // its key is held from t+1 to t+91, and the next key goes down at t+121.
                strokes.append({chord.first(), false, now + 1 + std::max(1, std::min(hold, intervalMs) - 2)});
                now += 1;
            }
            const int up = now + hold;
            strokes.append({keysym, true, now});
            strokes.append({keysym, false, up});
            releasedAt[keysym] = up;
            lastUp = std::max(lastUp, up);
            now += intervalMs;
        }
    }
    if (shiftDown)
        strokes.append({QStringLiteral("Shift_L"), false, lastUp + 1});
    // The sort is stable, so strokes with the same time keep the order in which they were
    // appended.
    std::stable_sort(strokes.begin(), strokes.end(), [](const Stroke &a, const Stroke &b) { return a.atMs < b.atMs; });
    return strokes;
}

QStringList xdotoolChain(const QList<Stroke> &strokes)
{
    QStringList arguments;
    int now = 0;
    for (const Stroke &stroke : strokes) {
        if (stroke.atMs > now) {
            // Each sleep is the gap since the previous stroke, in seconds with three decimals: 90
            // ms gives "0.090". A stroke at the same time as the one before gets no sleep.
            arguments << QStringLiteral("sleep") << QString::number((stroke.atMs - now) / 1000.0, 'f', 3);
            now = stroke.atMs;
        }
        // With --delay 0, the only waits in the chain are its sleeps.
        arguments << (stroke.down ? QStringLiteral("keydown") : QStringLiteral("keyup")) << QStringLiteral("--delay")
                  << QStringLiteral("0") << stroke.keysym;
    }
    return arguments;
}
