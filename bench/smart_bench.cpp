// A language-model server that answers without end (100 MB or 1 GiB, streamed
// as fast as the client reads, its length announced or not): how long the
// client takes to give up, how much memory the process has taken at its peak,
// and how much it still holds afterwards.
#include "ProcessMemory.h"
#include "smart/OpenAIClient.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

constexpr qint64 kChunkBytes = 64 * 1024;

// Sends a chat answer of `answerBytes`, a chunk whenever the last one went
// out; without an announced length the answer ends with the connection.
class EndlessServer : public QTcpServer
{
public:
    EndlessServer(qint64 answerBytes, bool announcesLength)
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this, answerBytes, announcesLength] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [socket, answerBytes, announcesLength] {
                    socket->readAll();
                    if (socket->property("answering").toBool())
                        return;
                    socket->setProperty("answering", true);
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                  + (announcesLength ? "Content-Length: " + QByteArray::number(answerBytes)
                                                     : QByteArray("Connection: close"))
                                  + "\r\n\r\n");
                    sendChunk(socket, 0, answerBytes);
                });
            }
        });
    }

private:
    static void sendChunk(QTcpSocket *socket, qint64 sent, qint64 answerBytes)
    {
        if (sent >= answerBytes || socket->state() != QAbstractSocket::ConnectedState) {
            socket->disconnectFromHost();
            return;
        }
        static const QByteArray chunk(kChunkBytes, 'a');
        socket->write(chunk);
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket, sent, answerBytes] {
            if (socket->bytesToWrite() > 0)
                return;
            socket->disconnect(socket, &QTcpSocket::bytesWritten, nullptr, nullptr);
            sendChunk(socket, sent + kChunkBytes, answerBytes);
        });
    }
};

// Arguments: the answer's size in MB, and whether its length is announced.
void BM_EndlessAnswerIsRefused(benchmark::State &state)
{
    EndlessServer server(state.range(0) * 1024 * 1024, state.range(1) != 0);
    OpenAIClient::Configuration configuration;
    configuration.host = QStringLiteral("127.0.0.1");
    configuration.port = server.serverPort();
    configuration.scheme = QStringLiteral("http");
    const double peakBefore = processMegabytes("VmHWM:");
    const double residentBefore = processMegabytes("VmRSS:");
    bool refused = true;
    for (auto _ : state) {
        OpenAIClient client(configuration);
        std::optional<OpenAIClient::Result> result;
        client.chatCompletion(QStringLiteral("m"), {{QStringLiteral("user"), QStringLiteral("hi")}},
                              [&result](const OpenAIClient::Result &answer) { result = answer; });
        static_cast<void>(QTest::qWaitFor([&result] { return result.has_value(); }, 120000));
        refused = refused && result && !result->ok;
    }
    // The reply goes with the next turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!refused)
        state.SkipWithError("an oversized answer was taken");
    state.counters["peak_growth_MB"] = processMegabytes("VmHWM:") - peakBefore;
    state.counters["kept_MB"] = processMegabytes("VmRSS:") - residentBefore;
}
// A peak reached by one case hides the growth of the cases after it: run one
// case per process for its own figure (--benchmark_filter='MB:100/announced:0').
BENCHMARK(BM_EndlessAnswerIsRefused)
    ->ArgNames({"MB", "announced"})
    ->Args({1024, 0})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
