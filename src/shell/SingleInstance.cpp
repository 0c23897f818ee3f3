#include "shell/SingleInstance.h"

#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

namespace {

constexpr int kConnectTimeoutMs = 1000;
constexpr qint64 kMaximumRequestBytes = 1 << 20;

} // namespace

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent)
{
}

SingleInstance::~SingleInstance() = default;

namespace {

QString runtimeFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

} // namespace

QString SingleInstance::socketPath()
{
    return runtimeFolder() + QStringLiteral("/zorvan-scrivel.socket");
}

QString SingleInstance::lockPath()
{
    return runtimeFolder() + QStringLiteral("/zorvan-scrivel.lock");
}

bool SingleInstance::claim()
{
    m_lock = std::make_unique<QLockFile>(lockPath());
    // Never stale by age: only a lock whose process has ended is taken over.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    m_lock.reset();
    return false;
}

bool SingleInstance::handOverToRunningInstance(const QStringList &files)
{
    QLocalSocket socket;
    // The running instance may be starting and not listen yet.
    for (int attempt = 0; attempt < 5; ++attempt) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(kConnectTimeoutMs))
            break;
        QThread::msleep(200);
    }
    if (socket.state() != QLocalSocket::ConnectedState)
        return false;
    QJsonArray paths;
    for (const QString &file : files)
        paths.append(QFileInfo(file).absoluteFilePath());
    QByteArray request = QJsonDocument(QJsonObject{{QStringLiteral("files"), paths}}).toJson(QJsonDocument::Compact);
    request.append('\n');
    socket.write(request);
    socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    // Only this user may hand files over.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = socketPath();
    // Holding the lock, any socket there was left by a process that ended.
    QLocalServer::removeServer(path);
    if (!m_server->listen(path)) {
        Log::warning("sNgInst", QStringLiteral("Can't listen for later starts: ") + m_server->errorString());
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->bytesAvailable() > kMaximumRequestBytes) {
                    socket->abort();
                    return;
                }
                if (!socket->canReadLine())
                    return;
                const QJsonObject request = QJsonDocument::fromJson(socket->readLine()).object();
                QStringList files;
                for (const QJsonValue &file : request.value(QStringLiteral("files")).toArray()) {
                    if (file.isString())
                        files.append(file.toString());
                }
                Q_EMIT reopenRequested(files);
            });
        }
    });
    return true;
}
