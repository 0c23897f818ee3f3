/*
 * Refuses anything but a regular file before handing its descriptor to a QFile. The descriptor is
 * opened directly so that the type can be checked on the file actually opened.
 */
#include "platform/RegularFile.h"

#include <QCoreApplication>

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace RegularFile {

bool openForReading(QFile &file, const QString &path, QString *problem)
{
    // Not blocking while it is opened and looked at: a FIFO would wait here.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        *problem = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat info {};
    // fstat looks at the opened descriptor, not the path, so the type checked is that of the very
    // file that will be read.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        *problem = QCoreApplication::translate("RegularFile", "it is not a regular file");
        ::close(descriptor);
        return false;
    }
    // Once the file is known to be regular, O_NONBLOCK is cleared so that QFile reads as usual.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0
        || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *problem = file.errorString();
        ::close(descriptor);
        return false;
    }
    return true;
}

} // namespace RegularFile
