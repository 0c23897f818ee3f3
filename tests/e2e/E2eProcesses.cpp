/*
 * Drives the real application and the X display for end-to-end tests through command-line tools
 * (xdotool, xwininfo, xprop, setxkbmap, trayer). RunningApplication wraps a QProcess, gathers each
 * standard-error line as it arrives so tests can wait for a logged line, and counts a termination
 * as clean only at exit code 0. The free functions run one tool per query through outputOf, which
 * yields empty text on any failure, so a failed query reads as no window or 0. Pop-up, menu and
 * tray-icon checks filter a process's windows by override-redirect state, parent window and window
 * type.
 */
#include "E2eProcesses.h"

#include "support/TestEnvironment.h"

#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>

// Xlib's names clash with Qt's: after every Qt header.
#include "support/InputGrabProbe.h"

RunningApplication::RunningApplication()
{
    // Lines are gathered whenever standard error has data, so hasLine needs no read of its own; a
    // partial line stays buffered until its newline arrives, because readLines only takes lines
    // canReadLine reports whole.
    QObject::connect(&m_process, &QProcess::readyReadStandardError, [this] { readLines(); });
}

RunningApplication::~RunningApplication()
{
    // kill rather than terminate, so an application that ignores SIGTERM cannot outlive the test;
    // the wait is capped at 5 s.
    if (isRunning()) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void RunningApplication::start(const QStringList &arguments)
{
    m_process.start(QStringLiteral(ZS_APPLICATION), arguments);
}

void RunningApplication::readLines()
{
    // readLine reads the current read channel, so it must point at standard error; standard output
    // is drained separately by readAllStandardOutput, which ignores the channel.
    m_process.setReadChannel(QProcess::StandardError);
    while (m_process.canReadLine())
        m_lines.append(QString::fromUtf8(m_process.readLine()).trimmed());
}

QString RunningApplication::standardOutput()
{
    // Reading drains QProcess's buffer, so output is accumulated here and each call returns
    // everything written so far.
    m_output += m_process.readAllStandardOutput();
    return QString::fromUtf8(m_output);
}

bool RunningApplication::hasLine(const QString &text) const
{
    // A substring match: waiting for "Snippet not inserted" succeeds on any line containing it.
    return std::any_of(m_lines.begin(), m_lines.end(), [&text](const QString &line) { return line.contains(text); });
}

bool RunningApplication::waitForLine(const QString &text, int timeoutMs)
{
    return waitUntil([this, &text] { return hasLine(text); }, timeoutMs);
}

bool RunningApplication::waitForFinished(int timeoutMs)
{
    return waitUntil([this] { return !isRunning(); }, timeoutMs);
}

bool RunningApplication::terminate(int timeoutMs)
{
    m_process.terminate();
    // On timeout the process is left running and no marker is logged; the destructor kills it
    // later.
    if (!waitForFinished(timeoutMs))
        return false;
    // Picks up lines written just before exit whose readyRead signal was not handled yet.
    readLines();
    const bool clean = m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    // Appends why the end was not clean, e.g. "[exit code 1]"; an application ended by the signal
    // itself, without handling it, reports CrashExit and shows "[crashed]".
    if (!clean)
        m_lines.append(m_process.exitStatus() == QProcess::CrashExit
                           ? QStringLiteral("[crashed]")
                           : QStringLiteral("[exit code %1]").arg(m_process.exitCode()));
    return clean;
}

bool activate(PasteTarget &target)
{
    // windowactivate --sync waits for the X server, yet the window manager may lag, so the poll
    // also requires the active window to belong to the target's process, for up to 10 s.
    return xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(target.windowId)})
        && waitUntil([&target] { return activeWindowProcessId() == target.processId; }, 10000);
}

bool clickInto(PasteTarget &target, int field)
{
    // The first field is clicked 20 pixels down and 100 across in the window; any other field uses
    // secondFieldY, and a y of 0 or less fails without clicking.
    const int y = field == 0 ? 20 : target.secondFieldY;
    return y > 0
        && xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(target.windowId),
                    QStringLiteral("100"), QString::number(y), QStringLiteral("click"), QStringLiteral("1")})
        && waitUntil([&target] { return activeWindowProcessId() == target.processId; }, 10000);
}

bool waitForFirstField(PasteTarget &target, const QString &text, int timeoutMs)
{
    return waitUntil([&target, &text] { return target.fields[0] == text; }, timeoutMs);
}

namespace {

// Standard output of a command, empty when it failed.
QString outputOf(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A 10 s timeout, a crash or a nonzero exit all give an empty string, which callers parse as
    // no window, 0 or no match.
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

bool setKeyboardLayout(const QString &layout)
{
    return QProcess::execute(QStringLiteral("setxkbmap"), {layout}) == 0;
}

bool typeKeys(const QString &text)
{
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

bool pressKeys(const QString &keys)
{
    return xdotool({QStringLiteral("key"), keys});
}

qint64 activeWindowProcessId()
{
    // getwindowpid acts on the window getactivewindow found in the same xdotool run; empty output
    // converts to 0.
    return outputOf(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow"), QStringLiteral("getwindowpid")})
        .trimmed()
        .toLongLong();
}

bool activeWindowHasTheKeyboard()
{
    const QString active = outputOf(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed();
    // Without the emptiness check, two failed queries would give equal empty strings and report
    // the keyboard as present.
    return !active.isEmpty()
        && outputOf(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed() == active;
}

bool lettersReachTheActiveWindowOf(qint64 processId)
{
    // && stops at the first check that fails, so later tool runs are skipped once one fails.
    return activeWindowProcessId() == processId && activeWindowHasTheKeyboard() && !anotherClientGrabsTheKey("b");
}

namespace {

QStringList visibleWindows(const QString &option, const QString &value)
{
    // SkipEmptyParts makes empty or failed output an empty list rather than one empty id.
    return outputOf(QStringLiteral("xdotool"),
                    {QStringLiteral("search"), QStringLiteral("--onlyvisible"), option, value})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

QStringList visibleWindowsNamed(const QString &name)
{
    return visibleWindows(QStringLiteral("--name"), name);
}

namespace {

// Whether a window lies on the root window; an embedded one (the tray icon) lies in its host.
bool liesOnTheRoot(const QString &window)
{
    // Static so the expression is compiled once; it matches the xwininfo -tree line naming the
    // root as parent.
    static const QRegularExpression onTheRoot(QStringLiteral("Parent window id: 0x[0-9a-f]+ \\(the root window\\)"));
    return onTheRoot
        .match(outputOf(QStringLiteral("xwininfo"), {QStringLiteral("-tree"), QStringLiteral("-id"), window}))
        .hasMatch();
}

} // namespace

QStringList visiblePopupWindows(qint64 processId)
{
    const QStringList windows = visibleWindows(QStringLiteral("--pid"), QString::number(processId));
    QStringList popups;
    for (const QString &window : windows) {
        // Pop-ups bypass the window manager and lie on the root window; the
        // tray icon bypasses it too, but lies inside the tray.
        const QString state = outputOf(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
        // liesOnTheRoot starts a further xwininfo only for override-redirect windows.
        if (state.contains(QLatin1String("Override Redirect State: yes")) && liesOnTheRoot(window))
            popups.append(window);
    }
    return popups;
}

QStringList visibleMenuWindows(qint64 processId)
{
    QStringList menus;
    for (const QString &popup : visiblePopupWindows(processId)) {
        // Only windows whose type names a tooltip are dropped; a window without the property, or a
        // failed xprop giving empty text, counts as a menu.
        const QString type
            = outputOf(QStringLiteral("xprop"), {QStringLiteral("-id"), popup, QStringLiteral("_NET_WM_WINDOW_TYPE")});
        // A menu without a parent window says it is a "normal" one.
        if (!type.contains(QLatin1String("_NET_WM_WINDOW_TYPE_TOOLTIP")))
            menus.append(popup);
    }
    return menus;
}

bool menuHoldsTheInput(qint64 processId)
{
    return !visibleMenuWindows(processId).isEmpty() && keyboardAndPointerAreGrabbed();
}

TrayHost::~TrayHost()
{
    // terminate only, with no kill after the 5 s wait.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
}

bool TrayHost::start(const QString &edge)
{
    m_process.start(QStringLiteral("trayer"),
                    {QStringLiteral("--edge"), edge, QStringLiteral("--align"),
                     QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                     QStringLiteral("--height"), QStringLiteral("24")});
    if (!m_process.waitForStarted(5000))
        return false;
    const QString processId = QString::number(m_process.processId());
    // waitForStarted only confirms the launch; waiting for a visible trayer window means the tray
    // is mapped before the application looks for it.
    return waitUntil([&processId] { return !visibleWindows(QStringLiteral("--pid"), processId).isEmpty(); }, 10000);
}

QString trayIconWindow(qint64 processId)
{
    const QStringList windows
        = outputOf(QStringLiteral("xdotool"),
                   {QStringLiteral("search"), QStringLiteral("--pid"), QString::number(processId)})
              .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &window : windows) {
        const QString info = outputOf(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
        const QRegularExpressionMatch width = QRegularExpression(QStringLiteral("Width: (\\d+)")).match(info);
        // The first window that is override-redirect, viewable, wider than 1 pixel and not a child
        // of the root is taken as the icon; search runs without --onlyvisible, so the map state is
        // checked here.
        if (info.contains(QLatin1String("Override Redirect State: yes"))
            && info.contains(QLatin1String("Map State: IsViewable")) && width.hasMatch()
            && width.captured(1).toInt() > 1 && !liesOnTheRoot(window))
            return window;
    }
    return {};
}

bool showsTrayIcon(qint64 processId)
{
    return !trayIconWindow(processId).isEmpty();
}

QRect windowGeometry(const QString &window)
{
    const QString shell
        = outputOf(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    const auto value = [&shell](const char *key) {
        // MultilineOption lets ^ and $ match each KEY=value line; a missing key gives 0, so a
        // failed query gives QRect(0, 0, 0, 0).
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^%1=(\\d+)$").arg(QLatin1String(key)),
                                                                 QRegularExpression::MultilineOption)
                                                  .match(shell);
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    };
    return QRect(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"));
}

bool placeWindow(const QString &window, const QRect &geometry)
{
    // Resizes before moving, each with --sync; the move is skipped when the resize fails.
    return xdotool({QStringLiteral("windowsize"), QStringLiteral("--sync"), window, QString::number(geometry.width()),
                    QString::number(geometry.height())})
        && xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), window, QString::number(geometry.x()),
                    QString::number(geometry.y())});
}

bool clickWindow(const QString &window)
{
    const QRect geometry = windowGeometry(window);
    // --window makes the coordinates relative to the window: a 24×24 icon is clicked at (12, 12).
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                    QString::number(geometry.width() / 2), QString::number(geometry.height() / 2),
                    QStringLiteral("click"), QStringLiteral("1")});
}

QPoint selectionIn(const QRect &area)
{
    // The application and the tests draw with the same style, so its selection has the tests' colour; a
    // default button shades it, keeping its hue.
    const QColor selection = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
    // Window 0 grabs from the whole screen, so the area is in screen coordinates; RGB32 gives
    // pixel() plain colour values.
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    const auto near = [&selection](QRgb pixel) {
        const QColor colour(pixel);
        // Example: with a highlight of hue 210 and saturation 200, a pixel of hue 218 and
        // saturation 110 counts; hue 225, or saturation 90, does not.
        return std::abs(colour.hslHue() - selection.hslHue()) <= 12
            && colour.hslSaturation() >= selection.hslSaturation() / 2;
    };
    // Lines where most of a stretch of 40 pixels has the colour: a filled band, not a thin frame or a glyph.
    QRect band;
    for (int y = 0; y < shot.height(); ++y) {
        int run = 0;
        int firstOfRun = -1;
        // The scan stops once a run reaches 40, so firstOfRun marks the start of the leftmost run
        // of 40 in the row; rows without one are skipped.
        for (int x = 0; x < shot.width() && run < 40; ++x) {
            if (near(shot.pixel(x, y))) {
                if (run++ == 0)
                    firstOfRun = x;
            } else {
                run = 0;
            }
        }
        if (run < 40)
            continue;
        // Example: rows 10 to 19 each with a run from x = 5 unite to (5, 10, 40, 10), and the
        // result is area.topLeft() + (25, 14).
        band = band.isNull() ? QRect(firstOfRun, y, 40, 1) : band.united(QRect(firstOfRun, y, 40, 1));
    }
    return band.isNull() ? QPoint() : area.topLeft() + QPoint(band.left() + 20, band.center().y());
}

bool dragWithTheMouse(const QPoint &from, const QPoint &to)
{
    QStringList steps{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                      QStringLiteral("sleep"),     QStringLiteral("0.3"),     QStringLiteral("mousedown"),
                      QStringLiteral("1")};
    // A hand's pace: the drag starts after the first few pixels, then each move is seen by the place under it.
    constexpr int kMoves = 12;
    for (int i = 1; i <= kMoves; ++i) {
        // QPoint division rounds, and i = kMoves lands exactly on `to`: from (0, 0) to (120, 60)
        // the first step is (10, 5).
        const QPoint at = from + (to - from) * i / kMoves;
        steps << QStringLiteral("sleep") << QStringLiteral("0.08") << QStringLiteral("mousemove")
              << QString::number(at.x()) << QString::number(at.y());
    }
    // Held a moment over the target, as a person looks before letting go.
    steps << QStringLiteral("sleep") << QStringLiteral("0.5") << QStringLiteral("mouseup") << QStringLiteral("1");
    // One xdotool run takes the whole chain, so its sleeps fall between the steps.
    return xdotool(steps);
}
