// Writes one integer into a settings suite file, as another process would:
//   zs_defaults_writer <suite file> <key> <integer>
#include "platform/UserDefaults.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4)
        return 2;
    UserDefaults suite(QStringLiteral("writer"), arguments.at(1));
    suite.setValue(arguments.at(2), QVariant::fromValue<qint64>(arguments.at(3).toLongLong()));
    return 0;
}
