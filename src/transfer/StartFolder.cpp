#include "transfer/StartFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace TransferFolders {

QString startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace TransferFolders
