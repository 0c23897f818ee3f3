/*
 * Serves HTTP/1.1 on a loopback port chosen by the system, for tests of the language-model client.
 * Each connection's bytes are buffered until a full request, headers plus Content-Length bytes of
 * body, has arrived; the request is then recorded in requests and answered with the Reply set for
 * its path, or a 404 JSON error when none was set. A reply can be held until answerHeld, sent one
 * byte per timer tick, or announce a Content-Length its body never reaches. All work happens on
 * the event loop of the thread that owns the server.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <utility>

// A small HTTP/1.1 server on 127.0.0.1 for the language-model client: it
// records each request and answers it with the reply the test set for the
// path (or holds it unanswered until `answerHeld`).
class LoopbackServer : public QTcpServer
{
public:
    // One parsed request as recorded in the server's request list.
    struct Request {
        QByteArray method;
        QByteArray path;
        // Lower-cased by takeRequest, so look-ups must use lower-case names such as
        // "authorization".
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
        // The chat request's user message (the second, after the system's).
        QString userMessage() const
        {
            // Index 1 assumes the chat layout where the system message comes first.
            return json()
                .value(QLatin1String("messages"))
                .toArray()
                .at(1)
                .toObject()
                .value(QLatin1String("content"))
                .toString();
        }
    };
    // How to answer a path; the defaults give an immediate 200 with an empty body.
    struct Reply {
        int status = 200;
        QByteArray body;
        // When set, the answer waits in the held list until answerHeld is called.
        bool hold = false;
        // Sends the answer one byte at a time, this far apart.
        int trickleMs = 0;
        // The Content-Length announced, when not the body's (the rest never comes).
        qint64 announcedLength = -1;
    };

    LoopbackServer()
    {
        // Port 0 lets the system choose a free port; serverPort and baseURL report it.
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                // The socket is the connection's context object, so this handler goes away with
                // the socket.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
                // Sockets delete themselves once the peer disconnects; held entries notice through
                // their QPointer.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString baseURL(const QString &path = QStringLiteral("/v1")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }

    // A chat completion whose first choice says `text`.
    static QByteArray chatAnswer(const QString &text)
    {
        // Produces the smallest chat-completion body a client can read: one choice with an
        // assistant message.
        return QJsonDocument(QJsonObject{{QStringLiteral("choices"),
                                          QJsonArray{QJsonObject{
                                              {QStringLiteral("message"),
                                               QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                                           {QStringLiteral("content"), text}}}}}}})
            .toJson();
    }

    // A later call for the same path replaces the earlier reply.
    void setReply(const QByteArray &path, Reply reply) { m_replies[path] = std::move(reply); }
    void answerHeld()
    {
        // The list is emptied before answering, so requests held while this loop runs wait for the
        // next call instead of being lost.
        const auto held = std::exchange(m_held, {});
        for (const auto &[socket, reply] : held) {
            // A held socket may have disconnected and been deleted meanwhile; its QPointer is then
            // null and the reply is dropped.
            if (socket)
                respond(socket, reply);
        }
    }

    QList<Request> requests;

private:
    // Bytes accumulate per socket, so a request split over several reads is parsed once whole, and
    // several requests in one read are all answered by the loop.
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        while (takeRequest(socket, buffer)) {}
    }

    // Answers one complete request at the start of `buffer`, if there is one.
    bool takeRequest(QTcpSocket *socket, QByteArray &buffer)
    {
        // Without the blank line ending the headers nothing is parsed yet; the buffer stays as it
        // is for the next read.
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return false;
        // Splitting on '\n' leaves a '\r' on each line; the trimmed calls below remove it.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        Request request;
        const QList<QByteArray> first = lines.first().trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            // Lines without a colon, or starting with one, are skipped.
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // A request with no Content-Length header is taken to have an empty body.
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // With headers ending at offset 100 and a length of 20, the request is complete only once
        // 124 bytes are buffered.
        if (buffer.size() < headerEnd + 4 + length)
            return false;
        request.body = buffer.mid(headerEnd + 4, length);
        // Only this request's bytes are removed, leaving any following request at the front for
        // the next loop turn.
        buffer.remove(0, headerEnd + 4 + length);
        requests.append(request);
        // Paths with no reply set get a 404 with an OpenAI-style error body.
        const Reply reply = m_replies.value(request.path, Reply{404, R"({"error":{"message":"not found"}})"});
        if (reply.hold)
            m_held.append({socket, reply});
        else
            respond(socket, reply);
        return true;
    }

    static void respond(QTcpSocket *socket, const Reply &reply)
    {
        // The reason phrase is a fixed placeholder word; clients are expected to read the status
        // number.
        QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\n";
        // An announced length above the body's makes the client wait for bytes that never come.
        const qint64 length = reply.announcedLength >= 0 ? reply.announcedLength : reply.body.size();
        response += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n"
            + reply.body;
        if (reply.trickleMs <= 0) {
            socket->write(response);
            socket->flush();
            return;
        }
        // Parented to the socket, so the timer is destroyed with it if the client leaves
        // mid-answer.
        auto *timer = new QTimer(socket);
        // The lambda keeps its own copy of the response and a byte counter, sending one byte per
        // tick.
        connect(timer, &QTimer::timeout, socket, [socket, timer, response, sent = qsizetype(0)]() mutable {
            socket->write(response.mid(sent++, 1));
            socket->flush();
            // After the last byte the timer stops but stays until the socket goes.
            if (sent == response.size())
                timer->stop();
        });
        timer->start(reply.trickleMs);
    }

    // Reply per request path, as set by setReply.
    QMap<QByteArray, Reply> m_replies;
    // Unparsed bytes per socket; entries are keyed by pointer.
    QMap<QTcpSocket *, QByteArray> m_buffers;
    // Sockets whose replies wait for answerHeld, with the reply chosen when the request arrived.
    QList<std::pair<QPointer<QTcpSocket>, Reply>> m_held;
};
