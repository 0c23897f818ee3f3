// Types a script of timed keys on the X display with XTest, for tests that
// need a person's rhythm at speeds that xdotool's per-command overhead
// cannot reach. The script (a file, or standard input when none is given) has
// one key a line:
//   <gap ms> <hold ms> U+<hex code point>
// where the gap runs from the press of the key before. Characters are found
// on the current keyboard layout; Shift (and AltGr) are held as a person
// holds them (see KeyTimeline.h). Each event is sent at its own deadline from
// the start, so a late one does not push the rest. At the end it prints
//   typed keys=<n> events=<n> planned_ms=<ms> took_ms=<ms> late_median_ms=<ms> late_max_ms=<ms>
// Exits 0 when every key was typed, 1 when interrupted (keys still down are
// released first), 2 when the script or the display is unusable.
#include "KeyScript.h"
#include "KeyTimeline.h"
#include "TypingLayout.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <set>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

double millisecondsSince(const timespec &start, const timespec &now)
{
    return double(now.tv_sec - start.tv_sec) * 1000.0 + double(now.tv_nsec - start.tv_nsec) / 1e6;
}

timespec plusMilliseconds(timespec time, double milliseconds)
{
    const auto nanoseconds = static_cast<long long>(milliseconds * 1e6);
    time.tv_sec += static_cast<time_t>(nanoseconds / 1000000000);
    time.tv_nsec += static_cast<long>(nanoseconds % 1000000000);
    if (time.tv_nsec >= 1000000000) {
        time.tv_sec += 1;
        time.tv_nsec -= 1000000000;
    }
    return time;
}

timespec monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

// Sleeps until the deadline; answers false when a stop was asked for first.
bool sleepUntil(const timespec &deadline)
{
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
        if (stopRequested)
            return false;
    }
    return !stopRequested;
}

int fail(const std::string &message)
{
    std::cerr << "zs_typist: " << message << '\n';
    return 2;
}

std::string codePointName(char32_t character)
{
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", unsigned(character));
    return name;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 2)
        return fail("usage: zs_typist [script]");
    KeyScript script;
    if (argc == 2) {
        std::ifstream file(argv[1]);
        if (!file)
            return fail(std::string("cannot read ") + argv[1]);
        script = readKeyScript(file);
    } else {
        script = readKeyScript(std::cin);
    }
    if (!script.error.empty())
        return fail(script.error);

    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return fail("cannot open the X display");
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor))
        return fail("the X display has no XTEST extension");
    const TypingLayout layout(display);
    if (!layout.isValid())
        return fail("the X display has no XKB keyboard layout");
    std::vector<KeyChord> chords;
    for (std::size_t i = 0; i < script.keys.size(); ++i) {
        const auto chord = layout.chordFor(script.keys[i].character);
        if (!chord)
            return fail("key " + std::to_string(i + 1) + ": no key of the keyboard layout types "
                        + codePointName(script.keys[i].character));
        chords.push_back(*chord);
    }
    const std::vector<TimedKeyEvent> events
        = keyTimeline(script.keys, chords, [&layout](unsigned bit) { return layout.keyForModifier(bit); });

    struct sigaction stop = {};
    stop.sa_handler = requestStop;
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);

    std::vector<double> lateness;
    lateness.reserve(events.size());
    std::multiset<unsigned> down;
    // A moment's lead, so that the first events are not late for the setting up.
    const timespec start = plusMilliseconds(monotonicNow(), 20);
    for (const TimedKeyEvent &event : events) {
        const timespec deadline = plusMilliseconds(start, event.atMs);
        if (!sleepUntil(deadline))
            break;
        XTestFakeKeyEvent(display, event.keyCode, event.press ? True : False, CurrentTime);
        XFlush(display);
        lateness.push_back(millisecondsSince(deadline, monotonicNow()));
        if (event.press)
            down.insert(event.keyCode);
        else if (const auto key = down.find(event.keyCode); key != down.end())
            down.erase(key);
    }
    // Interrupted: a key left down would repeat on the display for good.
    for (const unsigned key : down)
        XTestFakeKeyEvent(display, key, False, CurrentTime);
    XSync(display, False);
    const double tookMs = millisecondsSince(start, monotonicNow());
    XCloseDisplay(display);
    if (lateness.size() < events.size()) {
        std::cerr << "zs_typist: interrupted after " << lateness.size() << " of " << events.size() << " events\n";
        return 1;
    }

    std::vector<double> sorted = lateness;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    const double latest = sorted.empty() ? 0 : sorted.back();
    const double plannedMs = events.empty() ? 0 : events.back().atMs;
    std::printf("typed keys=%zu events=%zu planned_ms=%.1f took_ms=%.1f late_median_ms=%.3f late_max_ms=%.3f\n",
                script.keys.size(), events.size(), plannedMs, tookMs, median, latest);
    return 0;
}
