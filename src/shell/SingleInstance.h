#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLockFile;

// One running application per user session. The first start listens on a
// local socket in the user's runtime folder; a later start hands its files
// to it (or just asks it to show itself) and ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // Becomes the running instance when no other holds the session's lock;
    // answers false when another instance runs.
    bool claim();
    // Hands `files` to the running instance; answers false when it can't be reached.
    bool handOverToRunningInstance(const QStringList &files);
    // Starts listening as the running instance; answers whether that worked.
    bool listen();

    static QString socketPath();
    static QString lockPath();

Q_SIGNALS:
    // Another start of the application: with the files it was given, or none.
    void reopenRequested(const QStringList &files);

private:
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
