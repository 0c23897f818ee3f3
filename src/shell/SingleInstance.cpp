#include "shell/SingleInstance.h"

#include "platform/Log.h"

#include <QDeadlineTimer>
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
// One line of a request: the listener holds no more than this unread.
constexpr qint64 kMaximumPartBytes = 1 << 20;
// All the lines of one request: some 600,000 paths, more than a command line holds.
constexpr qint64 kMaximumRequestBytes = qint64(64) << 20;
// The sender's lines stay well inside the listener's limit.
constexpr qint64 kSentPartBytes = kMaximumPartBytes / 2;
// How long the sender waits while the running instance neither reads nor answers.
constexpr int kAnswerTimeoutMs = 15000;

const QString kFilesKey = QStringLiteral("files");
const QString kMoreKey = QStringLiteral("more");
const QString kTakenKey = QStringLiteral("taken");
const QString kRefusedKey = QStringLiteral("refused");

QByteArray line(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// The request's lines: the files' absolute paths in parts the listener takes.
QList<QByteArray> requestLines(const QStringList &files)
{
    QList<QByteArray> lines;
    QJsonArray part;
    qint64 partBytes = 0;
    for (const QString &file : files) {
        const QString path = QFileInfo(file).absoluteFilePath();
        const qint64 pathBytes = QJsonDocument(QJsonArray{path}).toJson(QJsonDocument::Compact).size();
        if (!part.isEmpty() && partBytes + pathBytes > kSentPartBytes) {
            lines << line(QJsonObject{{kFilesKey, part}, {kMoreKey, true}});
            part = {};
            partBytes = 0;
        }
        part.append(path);
        partBytes += pathBytes;
    }
    lines << line(QJsonObject{{kFilesKey, part}});
    return lines;
}

QString runtimeFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

} // namespace

// What one later start has handed over so far.
struct SingleInstance::Request {
    QStringList files;
    qint64 bytes = 0;
    // Answered: whatever else comes is read and dropped.
    bool answered = false;
};

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent)
{
}

SingleInstance::~SingleInstance() = default;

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

SingleInstance::HandOver SingleInstance::handOverToRunningInstance(const QStringList &files)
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
        return {HandOver::Outcome::unreachable, socket.errorString()};
    for (const QByteArray &part : requestLines(files))
        socket.write(part);
    // The answer may come before everything is written: a refusal does not wait for the rest.
    while (!socket.canReadLine()) {
        const bool moved = socket.bytesToWrite() > 0 ? socket.waitForBytesWritten(kAnswerTimeoutMs)
                                                     : socket.waitForReadyRead(kAnswerTimeoutMs);
        if (!moved)
            break;
    }
    if (!socket.canReadLine()) {
        const QString seen = socket.error() == QLocalSocket::SocketTimeoutError
            ? tr("It did not answer within %1 seconds.").arg(kAnswerTimeoutMs / 1000)
            : tr("It closed the connection without answering.");
        // Gone before the answer: the running instance takes no request whose sender left.
        socket.abort();
        return {HandOver::Outcome::noAnswer, seen};
    }
    const QJsonObject answer = QJsonDocument::fromJson(socket.readLine()).object();
    socket.disconnectFromServer();
    if (answer.contains(kTakenKey))
        return {HandOver::Outcome::taken, {}};
    const QString reason = answer.value(kRefusedKey).toString();
    return {HandOver::Outcome::refused, reason.isEmpty() ? tr("Its answer could not be read.") : reason};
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
            auto request = std::make_shared<Request>();
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this,
                    [this, socket, request] { readRequest(socket, *request); });
        }
    });
    return true;
}

void SingleInstance::readRequest(QLocalSocket *socket, Request &request)
{
    if (request.answered) {
        socket->readAll();
        return;
    }
    while (socket->canReadLine()) {
        const QByteArray part = socket->readLine();
        request.bytes += part.size();
        if (part.size() > kMaximumPartBytes) {
            refuse(socket, request, tr("A part of the request is larger than %1 MB.").arg(kMaximumPartBytes >> 20));
            return;
        }
        if (request.bytes > kMaximumRequestBytes) {
            refuse(socket, request,
                   tr("The list of files is larger than %1 MB; hand them over in smaller groups.")
                       .arg(kMaximumRequestBytes >> 20));
            return;
        }
        const QJsonDocument document = QJsonDocument::fromJson(part);
        const QJsonValue files = document.object().value(kFilesKey);
        if (!document.isObject() || !files.isArray()) {
            refuse(socket, request, tr("The request could not be read."));
            return;
        }
        for (const QJsonValue &file : files.toArray()) {
            if (file.isString())
                request.files.append(file.toString());
        }
        if (document.object().value(kMoreKey).toBool())
            continue;
        request.answered = true;
        // A sender that gave up waiting has told its user that nothing was taken.
        if (socket->state() != QLocalSocket::ConnectedState) {
            Log::warning("sNgIn4q", QStringLiteral("A later start left before its request was read; it is dropped."));
            return;
        }
        socket->write(line(QJsonObject{{kTakenKey, request.files.size()}}));
        socket->flush();
        Q_EMIT reopenRequested(std::exchange(request.files, {}));
        return;
    }
    if (socket->bytesAvailable() > kMaximumPartBytes)
        refuse(socket, request, tr("A part of the request is larger than %1 MB.").arg(kMaximumPartBytes >> 20));
}

void SingleInstance::refuse(QLocalSocket *socket, Request &request, const QString &reason)
{
    Log::warning("sNgIn3r", QStringLiteral("A later start's files were not taken: ") + reason);
    request.answered = true;
    request.files.clear();
    socket->readAll();
    socket->write(line(QJsonObject{{kRefusedKey, reason}}));
    socket->flush();
}
