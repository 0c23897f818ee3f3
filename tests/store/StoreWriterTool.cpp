// Stands in for the share tool: writes one snippet into the shared store
// with its own transaction author. "crash" mode saves, says so, and waits to
// be killed.
#include "store/Snippet.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/StoreHistory.h"

#include <QGuiApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc < 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString abbreviation = QString::fromLocal8Bit(argv[2]);
    PersistenceController &controller = PersistenceController::shared();
    if (!controller.isStoreAvailable())
        return 3;
    ManagedObjectContext *context = controller.context();
    context->setTransactionAuthor(QString::fromLatin1(kShareExtensionAuthor));
    auto *snippet = context->insertNewObject<Snippet>();
    snippet->setType(SnippetType::plainText);
    snippet->setPlainTextForPlainType(QStringLiteral("shared text ") + abbreviation);
    snippet->setAbbreviation(abbreviation);
    if (!controller.save())
        return 4;
    std::printf("saved\n");
    std::fflush(stdout);
    if (mode == QLatin1String("crash"))
        QThread::sleep(60);
    return 0;
}
