#include "CommandLine.h"
#include "HelpAndVersion.h"
#include "StoreWiring.h"
#include "SubsystemWiring.h"
#include "platform/Log.h"
#include "platform/ServiceRegistry.h"
#include "shell/AppDelegate.h"
#include "shell/NamedAssets.h"
#include "shell/ReadablePlaceholder.h"
#include "shell/ShellServices.h"
#include "shell/SingleInstance.h"
#include "shell/ZorvanScrivelApp.h"
#include "store/PersistenceController.h"
#include "store/SettingsController.h"
#include "widgets/ReadableIndicators.h"

#include <QApplication>
#include <QFileInfo>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/socket.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace {

// SIGTERM and SIGINT quit through the event loop, so the selection is stored
// and the store saved as at any other quit.
int signalPipe[2] = {-1, -1};

void forwardSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

void quitOnSignals(AppDelegate &delegate)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &delegate);
    QObject::connect(notifier, &QSocketNotifier::activated, &delegate, [&delegate] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(signalPipe[0], &byte, 1);
        delegate.applicationWillTerminate();
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// The running instance was reached but did not take what this start handed it.
void tellHandOverFailed(const QStringList &files, const QString &reason)
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString message = files.isEmpty()
        ? QCoreApplication::translate("main", "%1: the running Zorvan Scrivel did not take the request: %2\n")
        : QCoreApplication::translate("main", "%1: the running Zorvan Scrivel did not take the files: %2\n");
    std::fputs(qPrintable(message.arg(program, reason)), stderr);
}

} // namespace

int main(int argc, char *argv[])
{
    answerHelpAndVersion(argc, argv, describeOptions);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorvan Scrivel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zorvan Scrivel"));
    QApplication::setApplicationVersion(QStringLiteral(ZS_VERSION));
    QApplication::setOrganizationDomain(QStringLiteral("halvorn-software.com"));
    QApplication::setDesktopFileName(QStringLiteral("zorvan-scrivel"));
    QApplication::setWindowIcon(NamedImages::appIcon());
    useReadableIndicators();
    keepPlaceholderTextReadable(application);
    // A tray application: closing its last window must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    // Files opened with the application; the running instance takes them.
    const QStringList files = filesFromCommandLine(application);
    SingleInstance instance;
    if (!instance.claim()) {
        const SingleInstance::HandOver handOver = instance.handOverToRunningInstance(files);
        if (handOver.outcome == SingleInstance::HandOver::Outcome::taken)
            return 0;
        if (handOver.outcome != SingleInstance::HandOver::Outcome::unreachable) {
            tellHandOverFailed(files, handOver.reason);
            return 1;
        }
        Log::warning("sNgIns2",
                     QStringLiteral("Another Zorvan Scrivel seems to run but does not answer; starting anyway."));
    }
    instance.listen();

    SettingsController &settings = SettingsController::shared();
    Log::setDebugMode(settings.debugModeEnabled());

    // The application object opens the store as it is made.
    installStoreServices();
    ZorvanScrivelApp app;
    AppDelegate &delegate = app.delegate();
    connectSubsystems(app);

    QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate, [&delegate](const QStringList &paths) {
        if (paths.isEmpty())
            delegate.applicationShouldHandleReopen();
        else
            delegate.openFiles(paths);
    });
    // Logging out asks first, as a quit does.
    QObject::connect(
        &application, &QGuiApplication::commitDataRequest, &delegate, [&delegate](QSessionManager &manager) {
            if (delegate.confirmTermination() == AppDelegate::TerminateReply::cancel && manager.allowsInteraction())
                manager.cancel();
        });
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate,
                     [&delegate] { delegate.applicationWillTerminate(); });
    quitOnSignals(delegate);

    // The keyboard monitor starts as soon as the event loop runs, while the
    // store is still being read: an abbreviation typed meanwhile is looked up
    // once the records are in. The launch sequence, which works on the
    // snippets, runs as "launching has finished" once the store is loaded.
    QTimer::singleShot(0, &delegate, [] { ShellServices::current().startKeyboardMonitor(); });
    whenStoreIsLoaded(&delegate, [&delegate, files] {
        delegate.applicationDidFinishLaunching();
        delegate.openFiles(files);
    });
    const int result = application.exec();
    // Services hold Qt objects (sounds, clipboard, X connections) that must go
    // while the application object still exists, not among the exit handlers.
    ServiceRegistry::clear();
    PersistenceController::shared().leaveRecordsToProcessExit();
    return result;
}
