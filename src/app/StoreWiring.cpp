#include "StoreWiring.h"

#include "macros/MacroEngineServices.h"
#include "platform/Paths.h"
#include "platform/ServiceRegistry.h"
#include "shell/NavigationModel.h"
#include "shell/PersistenceShellStore.h"
#include "shell/ShellStoreNavigation.h"
#include "store/PersistenceController.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

#include <malloc.h>

namespace {

// After the store is loaded, the launch's remaining steps are done within this time.
constexpr int kLaunchSettlesMs = 3000;

// Shown once the event loop runs: a store error can come while the
// application is still being set up. The message appears without taking the
// keyboard: the user may be typing in another application, whose next key
// would otherwise press its button. It takes the focus when clicked.
void tellUserLater(const QString &title, const QString &message)
{
    QTimer::singleShot(0, qApp, [title, message] {
        auto *box = new QMessageBox(QMessageBox::Warning, title, message, QMessageBox::Ok);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setAttribute(Qt::WA_ShowWithoutActivating);
        box->setWindowModality(Qt::NonModal);
        box->show();
    });
}

} // namespace

void installStoreServices()
{
    // Older versions, and any umask, may have left the user's files readable by others.
    Paths::makeApplicationFilesPrivate();
    ServiceRegistry::install<ShellStore>(std::make_shared<PersistenceShellStore>());
    ServiceRegistry::install<StoreNavigation>(std::make_shared<ShellStoreNavigation>());
    installMacroEngineServices();

    PersistenceController &store = PersistenceController::shared();
    QObject::connect(&store, &PersistenceController::numberOfSnippetsChanged, &NavigationModel::shared(),
                     &NavigationModel::setNumberOfSnippets);
    QObject::connect(&store, &PersistenceController::storeOpenFailed, qApp, [](const QString &message) {
        tellUserLater(QCoreApplication::translate("StoreWiring", "Snippets Unavailable"), message);
    });
    QObject::connect(&store, &PersistenceController::storeReadOnly, qApp, [](const QString &message) {
        tellUserLater(QCoreApplication::translate("StoreWiring", "Snippets Read-Only"), message);
    });
    QObject::connect(&store, &PersistenceController::saveFailed, qApp, [](const QString &message) {
        tellUserLater(QCoreApplication::translate("StoreWiring", "Snippets Not Saved"), message);
    });
    // Read while the rest of the application starts.
    store.loadInBackground();
    // The launch frees much of what it used (the reading thread's rows, the
    // search preparation); glibc keeps such memory for reuse unless told to
    // give it back. A tray application then stays idle for hours.
    whenStoreIsLoaded(qApp, [] { QTimer::singleShot(kLaunchSettlesMs, qApp, [] { malloc_trim(0); }); });
}

void whenStoreIsLoaded(QObject *context, const std::function<void()> &work)
{
    PersistenceController &store = PersistenceController::shared();
    if (store.isLoaded())
        QTimer::singleShot(0, context, work);
    else
        QObject::connect(&store, &PersistenceController::loaded, context, work, Qt::SingleShotConnection);
}
