/*
 * Runs smart-snippet text generation and keeps the list of models offered for the
 * OpenAI-compatible service. The observable fields (generating, cancelled, error message, model
 * list) change through setters that emit only on a change. generateText numbers each request and
 * sends it to the on-device model when the provider setting is 0, otherwise to an OpenAIClient
 * built from the keyring key and the custom server setting. That client and the caller's callback
 * wait in m_running until the answer arrives or cancelGeneration removes them, and every path ends
 * in finishGeneration. Model-list refreshes are numbered the same way, so only the latest one
 * updates the list and then checks the selected model against it.
 */
#include "smart/SmartSnippetsAIController.h"

#include "keychain/ApiKeyStore.h"
#include "platform/Log.h"
#include "platform/OnDeviceLanguageModel.h"
#include "platform/ServiceRegistry.h"
#include "platform/SharedInstance.h"
#include "platform/UserDefaults.h"
#include "smart/OnDeviceModelStatus.h"
#include "store/SettingsController.h"

#include <QHostAddress>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

const QString kModelKey = QStringLiteral("SmartSnippetsOpenAIModel");
const QString kCustomURLKey = QStringLiteral("CustomOpenAIURL");
const QString kEnableKey = QStringLiteral("EnableSmartSnippets");
const QString kProviderKey = QStringLiteral("SelectedAIProvider");


QString selectedModel()
{
    return SettingsController::standardDefaults().stringValue(kModelKey).value_or(
        QString::fromLatin1(SmartSnippetsAIController::kDefaultModel));
}

bool usesOnDeviceModel()
{
    // The provider is read from the shared defaults, unlike the other settings here; an unset
    // value counts as 5, so only a stored 0 selects the on-device model.
    return SettingsController::sharedDefaults().integerValue(kProviderKey).value_or(5) == 0;
}

} // namespace

SmartSnippetsAIController &SmartSnippetsAIController::shared()
{
    return SharedInstance<SmartSnippetsAIController>::get();
}

void SmartSnippetsAIController::resetForTesting()
{
    SharedInstance<SmartSnippetsAIController>::reset();
}

// The refresh is queued with a zero delay, so it runs from the event loop after construction has
// finished.
SmartSnippetsAIController::SmartSnippetsAIController()
{
    // The list is refreshed once at the start, but never for a user who has
    // not switched smart snippets on.
    if (smartSnippetsEnabled())
        QTimer::singleShot(0, this, [this] { refreshAvailableModels(); });
}

SmartSnippetsAIController::~SmartSnippetsAIController() = default;

// ---- Observable fields ----

void SmartSnippetsAIController::setAvailableOpenAIModels(const QStringList &models)
{
    if (assignIfChanged(m_availableOpenAIModels, models))
        Q_EMIT availableOpenAIModelsChanged(m_availableOpenAIModels);
}

void SmartSnippetsAIController::setHasBeenCanceled(bool canceled)
{
    // Cancelling ends the generating state first, so that signal comes before
    // hasBeenCanceledChanged.
    if (canceled && m_isGeneratingSnippet)
        setIsGeneratingSnippet(false);
    if (assignIfChanged(m_hasBeenCanceled, canceled))
        Q_EMIT hasBeenCanceledChanged(canceled);
}

void SmartSnippetsAIController::setIsGeneratingSnippet(bool generating)
{
    if (assignIfChanged(m_isGeneratingSnippet, generating))
        Q_EMIT isGeneratingSnippetChanged(generating);
}

void SmartSnippetsAIController::setErrorMessage(const std::optional<QString> &message)
{
    const bool changed = assignIfChanged(m_errorMessage, message);
    // The generating state is cleared even when the message is unchanged; finishGeneration leaves
    // it set for failures, so this is what ends it when the caller shows an error.
    setIsGeneratingSnippet(false);
    if (changed)
        Q_EMIT errorMessageChanged();
}

bool SmartSnippetsAIController::smartSnippetsEnabled()
{
    return SettingsController::standardDefaults().boolValue(kEnableKey).value_or(false);
}

// ---- Generation ----

QString SmartSnippetsAIController::instructionsText(const QDateTime &now)
{
    return QStringLiteral("You are getting instructions from the user with the intent to get a text response from you "
                          "that can be used in other applications. Today is this date: ")
        + now.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000")
        + QStringLiteral(". Try to answer in the language of the user's message unless he or she specifies to use "
                         "another language. Make sure to use the correct pronouns if there are names involved. Do "
                         "not answer with small talk like 'here is what you are asking for', just answer the "
                         "expected result the user asked for. Do not include formatting like bold text or markdown "
                         "links, unless otherwise specified.");
}

quint64 SmartSnippetsAIController::generateText(const QString &prompt, AnswerCallback done)
{
    // Resetting the error first clears the generating state, which is then set again for this
    // request.
    const quint64 generation = ++m_lastGeneration;
    setErrorMessage(std::nullopt);
    setHasBeenCanceled(false);
    setIsGeneratingSnippet(true);

    // The user's text leaves the computer only once smart snippets are switched on.
    if (!smartSnippetsEnabled()) {
        const Answer answer{FailureKind::disabled,
                            {},
                            tr("Smart Snippets are turned off. Turn them on in the settings to let an AI provider "
                               "answer your snippet.")};
        // The answer comes from the event loop, so the caller has the returned id before its
        // callback runs.
        QTimer::singleShot(0, this, [this, generation, answer, done] { finishGeneration(generation, answer, done); });
        return generation;
    }

    if (usesOnDeviceModel()) {
        askOnDeviceModel(generation, prompt, std::move(done));
        return generation;
    }

    std::unique_ptr<OpenAIClient> client = makeOpenAIClient();
    OpenAIClient *raw = client.get();
    m_running[generation] = Running{std::move(client), std::move(done)};
    const QList<OpenAIClient::ChatMessage> messages{
        {QStringLiteral("system"), instructionsText(QDateTime::currentDateTimeUtc())},
        {QStringLiteral("user"), prompt},
    };
    raw->chatCompletion(selectedModel(), messages, [this, generation](const OpenAIClient::Result &result) {
        auto found = m_running.find(generation);
        // No entry means cancelGeneration already removed it and delivered the cancelled answer.
        if (found == m_running.end())
            return;
        // The client goes to deleteLater rather than being destroyed, because this code runs
        // inside its own callback; the callback is moved out before the entry is erased.
        found->second.client.release()->deleteLater();
        const AnswerCallback callback = std::move(found->second.done);
        m_running.erase(found);
        const Answer answer
            = result.ok ? Answer{FailureKind::none, result.text, {}} : Answer{FailureKind::failed, {}, result.error};
        finishGeneration(generation, answer, callback);
    });
    return generation;
}

void SmartSnippetsAIController::askOnDeviceModel(quint64 generation, const QString &prompt, AnswerCallback done)
{
    OnDeviceLanguageModel *model = ServiceRegistry::get<OnDeviceLanguageModel>();
    const OnDeviceLanguageModel::Availability availability = onDeviceModelAvailability();
    if (!model || availability != OnDeviceLanguageModel::Availability::available) {
        // A failure the user sees, never an empty answer that deletes the abbreviation for nothing.
        const Answer answer{FailureKind::failed, {}, onDeviceModelStatus(availability).label};
        QTimer::singleShot(0, this, [this, generation, answer, done] { finishGeneration(generation, answer, done); });
        return;
    }
    // The guard drops the answer if the controller is destroyed before the model replies.
    // On-device requests are not put in m_running, so cancelGeneration does nothing for them and
    // their answer still arrives.
    QPointer<SmartSnippetsAIController> self(this);
    model->respond(instructionsText(QDateTime::currentDateTimeUtc()), prompt, 0.5,
                   [self, generation, done](bool ok, const QString &textOrError) {
                       SmartSnippetsAIController *controller = self.data();
                       if (!controller)
                           return;
                       const Answer answer = ok ? Answer{FailureKind::none, textOrError, {}}
                                                : Answer{FailureKind::failed, {}, textOrError};
                       controller->finishGeneration(generation, answer, done);
                   });
}

void SmartSnippetsAIController::finishGeneration(quint64 generation, const Answer &answer, const AnswerCallback &done)
{
    // After a success the generating state lasts m_generatingResetDelayMs longer; if generation 3
    // ends while 4 has started, the check finds m_lastGeneration at 4 and leaves it set.
    if (answer.ok()) {
        // Only the latest generation's end ends the generating state.
        QTimer::singleShot(m_generatingResetDelayMs, this, [this, generation] {
            if (generation == m_lastGeneration)
                setIsGeneratingSnippet(false);
        });
    } else if (answer.failure == FailureKind::cancelled && generation == m_lastGeneration) {
        setIsGeneratingSnippet(false);
    }
    // done runs synchronously; failures other than a cancel leave the generating state to
    // setErrorMessage.
    if (done)
        done(answer);
}

void SmartSnippetsAIController::cancelGeneration(quint64 generation)
{
    auto found = m_running.find(generation);
    // A generation that already finished, was cancelled before, or never entered m_running (the
    // disabled and on-device paths) is ignored.
    if (found == m_running.end())
        return;
    Running running = std::move(found->second);
    m_running.erase(found);
    // The client stops its request without calling back.
    running.client.reset();
    finishGeneration(generation, {FailureKind::cancelled, {}, {}}, running.done);
}

// ---- The client ----

bool SmartSnippetsAIController::isLoopbackHost(const QString &host)
{
    QString bare = host;
    // A bracketed IPv6 literal is unwrapped first: "[::1]" becomes "::1", which parses as
    // loopback; "dev.localhost" matches by name, and "example.com" parses to a null address and is
    // not loopback.
    if (bare.startsWith(QLatin1Char('[')) && bare.endsWith(QLatin1Char(']')))
        bare = bare.mid(1, bare.size() - 2);
    if (bare.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || bare.endsWith(QLatin1String(".localhost"), Qt::CaseInsensitive))
        return true;
    const QHostAddress address(bare);
    return !address.isNull() && address.isLoopback();
}

OpenAIClient::Configuration SmartSnippetsAIController::clientConfiguration(const QString &customURL,
                                                                           const std::optional<QString> &key)
{
    OpenAIClient::Configuration configuration;
    configuration.host = QString::fromLatin1(OpenAIClient::kPublicHost);
    // Without a custom server the token is the key, or an empty string when none is stored; the
    // custom path below turns an empty key into no token.
    configuration.token = key.value_or(QString());

    const QUrl url(customURL, QUrl::StrictMode);
    // Any rejection means the public service; "localhost:8080", for one, parses with "localhost"
    // as its scheme and no host.
    if (customURL.isEmpty() || !url.isValid() || url.host(QUrl::FullyEncoded).isEmpty() || url.scheme().isEmpty()) {
        Log::debug(QStringLiteral("Keine custom OpenAI-URL definiert!"));
        return configuration;
    }
    Log::debug(QStringLiteral("custom OpenAI-URL definiert!"));
    configuration.host = url.host(QUrl::FullyEncoded);
    configuration.scheme = url.scheme();
    configuration.basePath = url.path(QUrl::FullyEncoded);
    // A URL without a port means its scheme's usual one.
    configuration.port
        = url.port(configuration.scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ? 80 : 443);
    configuration.token = key && !key->isEmpty() ? key : std::nullopt;
    // The key travels unencrypted only to this computer.
    if (configuration.token && configuration.scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
        && !isLoopbackHost(configuration.host)) {
        configuration.refusal
            = tr("Your API key is not sent to %1 because the connection is not encrypted. Use an https address for "
                 "the custom server, or a server on this computer.")
                  .arg(configuration.host);
    }
    return configuration;
}

std::unique_ptr<OpenAIClient> SmartSnippetsAIController::makeOpenAIClient() const
{
    QString failure;
    const std::optional<QString> key
        = ApiKeyStore::shared().getKey(QString::fromLatin1(kAPIKeyAccount), &failure);
    const QString customURL = SettingsController::standardDefaults().stringValue(kCustomURLKey).value_or(QString());
    // The keyring failure becomes the refusal only for the public host, and only when
    // clientConfiguration set no refusal of its own.
    OpenAIClient::Configuration configuration = clientConfiguration(customURL, key);
    // Without a usable keyring nothing goes to the public service, which
    // would only answer that the key is wrong; a server of the user's own
    // may need no key at all.
    if (!failure.isEmpty() && configuration.refusal.isEmpty()
        && configuration.host == QLatin1String(OpenAIClient::kPublicHost))
        configuration.refusal = failure;
    return std::make_unique<OpenAIClient>(std::move(configuration));
}

// ---- The model list ----

QStringList SmartSnippetsAIController::offeredModels(const QStringList &identifiers, bool publicEndpoint)
{
    // A custom server's list is offered as it is. For the public service an id must contain "gpt"
    // and none of the excluded words, in any case: "gpt-4o-mini" stays, while
    // "gpt-4o-audio-preview", "chatgpt-4o-latest" and any id without "gpt" go.
    if (!publicEndpoint)
        return identifiers;
    static const QStringList excluded{QStringLiteral("image"), QStringLiteral("audio"), QStringLiteral("search"),
                                      QStringLiteral("chat"), QStringLiteral("transcribe")};
    QStringList offered;
    for (const QString &identifier : identifiers) {
        if (!identifier.contains(QLatin1String("gpt"), Qt::CaseInsensitive))
            continue;
        const bool isExcluded = std::any_of(excluded.cbegin(), excluded.cend(), [&identifier](const QString &word) {
            return identifier.contains(word, Qt::CaseInsensitive);
        });
        if (!isExcluded)
            offered.append(identifier);
    }
    return offered;
}

void SmartSnippetsAIController::refreshAvailableModels()
{
    Log::debug(QStringLiteral("Updating available OpenAI models..."));
    updateAvailableModels(makeOpenAIClient());
}

void SmartSnippetsAIController::updateAvailableModels(std::unique_ptr<OpenAIClient> client)
{
    // publicEndpoint is read before the client moves into m_refreshing, which keeps it alive until
    // listModels answers.
    const quint64 refresh = ++m_lastModelRefresh;
    const bool publicEndpoint = client->configuration().host == QLatin1String(OpenAIClient::kPublicHost);
    OpenAIClient *raw = client.get();
    m_refreshing[refresh] = std::move(client);
    raw->listModels([this, refresh, publicEndpoint](const OpenAIClient::Result &result) {
        auto found = m_refreshing.find(refresh);
        if (found != m_refreshing.end()) {
            // A stale refresh is still removed and its client deleted later, since this runs
            // inside the client's callback.
            found->second.release()->deleteLater();
            m_refreshing.erase(found);
        }
        // A later refresh (a newer key or server) has the last word.
        if (refresh != m_lastModelRefresh)
            return;
        // A failed fetch keeps the previous list, and the selected model is still checked against
        // it.
        if (result.ok)
            setAvailableOpenAIModels(offeredModels(result.models, publicEndpoint));
        else
            Log::line(QStringLiteral("Error fetching available OpenAI models: ") + result.error);
        validateSelectedModel();
    });
}

void SmartSnippetsAIController::validateSelectedModel()
{
    UserDefaults &defaults = SettingsController::standardDefaults();
    const QString selected = selectedModel();
    // A selection in the list stays. Otherwise the default is stored if offered, failing that the
    // first entry: with ["gpt-4.1", "gpt-4o"] holding neither the selection nor the default,
    // "gpt-4.1" is stored. An empty list clears the setting.
    if (m_availableOpenAIModels.contains(selected))
        return;
    const QString fallback = QString::fromLatin1(kDefaultModel);
    if (m_availableOpenAIModels.contains(fallback)) {
        Log::debug(QStringLiteral("The selected OpenAI model is not avaialble, switching to default model..."));
        defaults.setValue(kModelKey, fallback);
        return;
    }
    Log::debug(QStringLiteral("ERROR: #thdkgRff - The default OpenAI model is not avaialble! Switching to the first "
                             "available model..."));
    if (m_availableOpenAIModels.isEmpty())
        defaults.setValue(kModelKey, QVariant());
    else
        defaults.setValue(kModelKey, m_availableOpenAIModels.first());
}
