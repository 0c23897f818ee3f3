#include "platform/AccessibilityPermission.h"

#include "platform/ServiceRegistry.h"

#include <QCoreApplication>
#include <QLocale>

QString AccessibilityPermission::missingInWords(const QStringList &missing)
{
    if (missing.isEmpty())
        return QCoreApplication::translate("AccessibilityManager",
                                           "an X11 session with the RECORD and XTEST extensions");
    return QLocale().createSeparatedList(missing);
}

QString AccessibilityPermission::missingHere()
{
    AccessibilityPermission *permission = ServiceRegistry::get<AccessibilityPermission>();
    return missingInWords(permission ? permission->check().missing : QStringList());
}
