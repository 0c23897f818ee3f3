/*
 * Sends JSON requests to an OpenAI-compatible API and turns each reply into a Result for the
 * caller's callback. send builds the request and remembers the reply for abort and the destructor.
 * It also arms two stops, a total-time timer and a size check on headers and incoming data, and
 * each tags the reply with why it aborted it. finish then checks those tags and the size first,
 * then a service error message, then network errors, and only then parses the models or the first
 * choice. A configured refusal fails both calls before anything is sent.
 */
#include "smart/OpenAIClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

// Why the client itself stopped a reply (a property of the reply).
constexpr auto kStoppedBecause = "zsStoppedBecause";
constexpr auto kTooLarge = "tooLarge";
constexpr auto kTooSlow = "tooSlow";

// Finished replies are left alone, so a late timer or signal cannot relabel an outcome already
// reached.
void stopReply(QNetworkReply *reply, const char *why)
{
    if (reply->isFinished())
        return;
    reply->setProperty(kStoppedBecause, QByteArray(why));
    reply->abort();
}

} // namespace

OpenAIClient::OpenAIClient(Configuration configuration, QObject *parent)
    : QObject(parent)
    , m_configuration(std::move(configuration))
    , m_network(new QNetworkAccessManager(this))
{
}

OpenAIClient::~OpenAIClient()
{
    // Nobody waits for the answer any more: no callback runs.
    if (QNetworkReply *reply = m_reply.data()) {
        // Disconnecting before aborting keeps the abort's finished signal from reaching finish on
        // a client being destroyed.
        reply->disconnect(this);
        reply->abort();
    }
}

QString OpenAIClient::urlFor(const QString &endpoint) const
{
    QUrl url;
    url.setScheme(m_configuration.scheme);
    url.setHost(m_configuration.host);
    url.setPort(m_configuration.port);
    // Base path and endpoint are joined as text: "/v1" and "/models" give "/v1/models".
    url.setPath(m_configuration.basePath + endpoint, QUrl::TolerantMode);
    return url.toString(QUrl::FullyEncoded);
}

QNetworkReply *OpenAIClient::send(const QString &endpoint, const QByteArray *body)
{
    QNetworkRequest request{QUrl(urlFor(endpoint), QUrl::StrictMode)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (m_configuration.token)
        request.setRawHeader("Authorization", "Bearer " + m_configuration.token->toUtf8());
    request.setTransferTimeout(m_configuration.timeoutSeconds * 1000);
    // A redirect must not carry the key somewhere else.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // A body means POST, none means GET. Only the latest reply is tracked, so abort() reaches just
    // the most recent request.
    QNetworkReply *reply = body ? m_network->post(request, *body) : m_network->get(request);
    m_reply = reply;
    // The transfer time-out above counts only silence: a server that sends a
    // byte now and then would keep the request going for ever.
    QTimer::singleShot(m_configuration.timeoutSeconds * 1000, reply, [reply] { stopReply(reply, kTooSlow); });
    // The network thread reads ahead of this one: unbounded, it takes a
    // whole oversized answer before any check here sees its size. Bounded,
    // it waits once a byte more than the limit is there, and the check stops it.
    reply->setReadBufferSize(kMaximumAnswerBytes + 1);
    const auto stopWhenTooLarge = [reply] {
        // A missing Content-Length reads as 0, so such a reply can be stopped only by what it has
        // buffered.
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced > kMaximumAnswerBytes || reply->bytesAvailable() > kMaximumAnswerBytes)
            stopReply(reply, kTooLarge);
    };
    // metaDataChanged lets an oversized announced length stop the reply before any body arrives.
    connect(reply, &QNetworkReply::metaDataChanged, reply, stopWhenTooLarge);
    connect(reply, &QNetworkReply::readyRead, reply, stopWhenTooLarge);
    return reply;
}

void OpenAIClient::listModels(Callback done)
{
    if (!m_configuration.refusal.isEmpty()) {
        // The zero-delay timer makes the refusal arrive later, like a network result, never inside
        // this call.
        QTimer::singleShot(0, this, [this, done] { done({false, m_configuration.refusal, {}, {}}); });
        return;
    }
    QNetworkReply *reply = send(QStringLiteral("/models"), nullptr);
    connect(reply, &QNetworkReply::finished, this, [this, reply, done] { finish(reply, done, false); });
}

void OpenAIClient::chatCompletion(const QString &model, const QList<ChatMessage> &messages, Callback done)
{
    if (!m_configuration.refusal.isEmpty()) {
        QTimer::singleShot(0, this, [this, done] { done({false, m_configuration.refusal, {}, {}}); });
        return;
    }
    QJsonArray list;
    for (const ChatMessage &message : messages)
        list.append(QJsonObject{{QStringLiteral("role"), message.role}, {QStringLiteral("content"), message.content}});
    const QByteArray body
        = QJsonDocument(QJsonObject{{QStringLiteral("model"), model}, {QStringLiteral("messages"), list}})
              .toJson(QJsonDocument::Compact);
    QNetworkReply *reply = send(QStringLiteral("/chat/completions"), &body);
    connect(reply, &QNetworkReply::finished, this, [this, reply, done] { finish(reply, done, true); });
}

void OpenAIClient::abort()
{
    if (QNetworkReply *reply = m_reply.data())
        reply->abort();
}

void OpenAIClient::finish(QNetworkReply *reply, const Callback &done, bool chat)
{
    reply->deleteLater();
    Result result;
    const QByteArray stoppedBecause = reply->property(kStoppedBecause).toByteArray();
    // An answer that came whole at once was never stopped on its way.
    if (stoppedBecause == kTooLarge || reply->bytesAvailable() > kMaximumAnswerBytes) {
        result.error = tr("The server's answer is larger than %n KB; it was not used.", nullptr,
                          static_cast<int>(kMaximumAnswerBytes / 1024));
        done(result);
        return;
    }
    // Checked before the error code, because the client's own abort surfaces as
    // OperationCanceledError and would otherwise get the generic cancel text.
    if (stoppedBecause == kTooSlow) {
        result.error = tr("The server took longer than %n seconds to answer.", nullptr, m_configuration.timeoutSeconds);
        done(result);
        return;
    }
    const QByteArray data = reply->readAll();
    const QJsonDocument document = QJsonDocument::fromJson(data);
    const QJsonObject root = document.object();
    const QJsonValue error = root.value(QLatin1String("error"));
    // The service's message wins over the HTTP error, so an error status with a JSON body reports
    // the server's own words.
    if (error.isObject() && error.toObject().value(QLatin1String("message")).isString()) {
        result.error = error.toObject().value(QLatin1String("message")).toString();
    } else if (error.isString()) {
        result.error = error.toString();
    } else if (reply->error() == QNetworkReply::OperationCanceledError) {
        result.error
            = tr("The request was cancelled or took longer than %n seconds.", nullptr, m_configuration.timeoutSeconds);
    } else if (reply->error() != QNetworkReply::NoError) {
        result.error = reply->errorString();
    } else if (!document.isObject()) {
        result.error = tr("The server's answer could not be read.");
    } else if (!chat) {
        result.ok = true;
        // Entries without an id are skipped; a missing data array still gives ok with no models.
        for (const QJsonValue &model : root.value(QLatin1String("data")).toArray()) {
            const QString id = model.toObject().value(QLatin1String("id")).toString();
            if (!id.isEmpty())
                result.models.append(id);
        }
    } else {
        result.ok = true;
        const QJsonArray choices = root.value(QLatin1String("choices")).toArray();
        // No choices still counts as ok, with empty text.
        if (!choices.isEmpty())
            result.text = choices.first()
                              .toObject()
                              .value(QLatin1String("message"))
                              .toObject()
                              .value(QLatin1String("content"))
                              .toString();
    }
    done(result);
}
