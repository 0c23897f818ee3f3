#pragma once

#include "smart/GeneratedTextLimit.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// A client of an OpenAI-compatible HTTP API: the model list and chat
// completions without streaming. Requests carry "Content-Type:
// application/json" and, only when a key is configured, "Authorization:
// Bearer <key>". Every optional parameter of a chat completion is left out,
// so the service's defaults apply. A request ends after `timeoutSeconds`
// however the server sends (a byte now and then keeps nothing alive), and an
// answer larger than kMaximumAnswerBytes fails.
//
// Results arrive on the thread that made the request (the GUI thread).
class OpenAIClient : public QObject
{
    Q_OBJECT

public:
    struct Configuration {
        std::optional<QString> token;
        QString host;
        int port = 443;
        QString scheme = QStringLiteral("https");
        QString basePath = QStringLiteral("/v1");
        int timeoutSeconds = 60;
        // When set, no request is sent and each fails with this text (a key
        // that must not travel over an unencrypted connection, for example).
        QString refusal;
    };

    struct ChatMessage {
        QString role;
        QString content;
    };

    // A failure's description is the service's own error message where it sent one.
    struct Result {
        bool ok = false;
        QString error;
        // Models: the identifiers in the order received. Chat: the first choice's text.
        QStringList models;
        QString text;
    };
    using Callback = std::function<void(const Result &result)>;

    explicit OpenAIClient(Configuration configuration, QObject *parent = nullptr);
    ~OpenAIClient() override;

    const Configuration &configuration() const { return m_configuration; }

    // The address of `endpoint` ("/models", "/chat/completions") under the base path.
    QString urlFor(const QString &endpoint) const;

    void listModels(Callback done);
    void chatCompletion(const QString &model, const QList<ChatMessage> &messages, Callback done);

    // Stops the request under way; its callback runs with a failure.
    void abort();

    // The public endpoint of the provider.
    static constexpr auto kPublicHost = "api.openai.com";
    // Far beyond any snippet, and beyond any model list.
    static constexpr qint64 kMaximumAnswerBytes = kMaximumGeneratedTextBytes;

private:
    QNetworkReply *send(const QString &endpoint, const QByteArray *body);
    void finish(QNetworkReply *reply, const Callback &done, bool chat);

    Configuration m_configuration;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
};
