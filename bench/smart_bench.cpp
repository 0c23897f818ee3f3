// A language-model server that answers without end (100 MB, streamed as fast
// as the client reads): how long the client takes to give up, and how much
// memory the process has taken at its peak.
#include "smart/OpenAIClient.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <optional>

namespace {

constexpr qint64 kAnswerBytes = 100LL * 1024 * 1024;
constexpr qint64 kChunkBytes = 64 * 1024;

// Sends a chat answer of kAnswerBytes, a chunk whenever the last one went out.
class EndlessServer : public QTcpServer
{
public:
    EndlessServer()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    if (socket->property("answering").toBool())
                        return;
                    socket->setProperty("answering", true);
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                                  + QByteArray::number(kAnswerBytes) + "\r\n\r\n");
                    sendChunk(socket, 0);
                });
            }
        });
    }

private:
    static void sendChunk(QTcpSocket *socket, qint64 sent)
    {
        if (sent >= kAnswerBytes || socket->state() != QAbstractSocket::ConnectedState)
            return;
        static const QByteArray chunk(kChunkBytes, 'a');
        socket->write(chunk);
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket, sent] {
            if (socket->bytesToWrite() > 0)
                return;
            socket->disconnect(socket, &QTcpSocket::bytesWritten, nullptr, nullptr);
            sendChunk(socket, sent + kChunkBytes);
        });
    }
};

long peakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_EndlessAnswerIsRefused(benchmark::State &state)
{
    EndlessServer server;
    OpenAIClient::Configuration configuration;
    configuration.host = QStringLiteral("127.0.0.1");
    configuration.port = server.serverPort();
    configuration.scheme = QStringLiteral("http");
    const long before = peakResidentKilobytes();
    bool refused = true;
    for (auto _ : state) {
        OpenAIClient client(configuration);
        std::optional<OpenAIClient::Result> result;
        client.chatCompletion(QStringLiteral("m"), {{QStringLiteral("user"), QStringLiteral("hi")}},
                              [&result](const OpenAIClient::Result &answer) { result = answer; });
        static_cast<void>(QTest::qWaitFor([&result] { return result.has_value(); }, 120000));
        refused = refused && result && !result->ok;
    }
    if (!refused)
        state.SkipWithError("an answer of 100 MB was taken");
    state.counters["peak_growth_MB"] = static_cast<double>(peakResidentKilobytes() - before) / 1024.0;
}
BENCHMARK(BM_EndlessAnswerIsRefused)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
