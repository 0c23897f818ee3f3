#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// One running application per user session. The first start listens on a
// local socket in the user's runtime folder; a later start hands its files
// to it (or just asks it to show itself) and ends.
//
// A request is a series of lines, each a JSON object {"files": [...]} of at
// most 1 MB, all but the last with "more": true, so that any number of files
// fits. The running instance answers {"taken": count} once it has the whole
// request, or {"refused": reason}.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // Becomes the running instance when no other holds the session's lock;
    // answers false when another instance runs.
    bool claim();

    struct HandOver {
        enum class Outcome {
            taken,
            // The running instance answered that it did not take the request; `reason` says why.
            refused,
            // Nothing listens: no instance runs, or it does not answer at all.
            unreachable,
            // It was reached but never answered; `reason` says what was seen.
            noAnswer,
        };
        Outcome outcome;
        QString reason;
    };
    // Hands `files` to the running instance and waits for its answer.
    HandOver handOverToRunningInstance(const QStringList &files);
    // Starts listening as the running instance; answers whether that worked.
    bool listen();

    static QString socketPath();
    static QString lockPath();

Q_SIGNALS:
    // Another start of the application: with the files it was given, or none.
    void reopenRequested(const QStringList &files);

private:
    struct Request;
    void readRequest(QLocalSocket *socket, Request &request);
    void refuse(QLocalSocket *socket, Request &request, const QString &reason);

    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
