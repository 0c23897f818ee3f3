#pragma once

#include "smart/OpenAIClient.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

// Answers smart snippets: sends a snippet's text as a prompt, with a fixed
// instructions text and the current date, to the provider the user chose
// (the on-device model or an OpenAI-compatible chat service) and hands the
// answer back. It also holds the state that the progress window, the
// fill-in window and the settings pane show, and the list of models the
// user may pick. GUI thread only.
class SmartSnippetsAIController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList availableOpenAIModels READ availableOpenAIModels NOTIFY availableOpenAIModelsChanged)
    Q_PROPERTY(bool hasBeenCanceled READ hasBeenCanceled WRITE setHasBeenCanceled NOTIFY hasBeenCanceledChanged)
    Q_PROPERTY(bool isGeneratingSnippet READ isGeneratingSnippet WRITE setIsGeneratingSnippet NOTIFY
                   isGeneratingSnippetChanged)

public:
    static constexpr auto kDefaultModel = "gpt-5-mini";
    static constexpr auto kAPIKeyAccount = "OpenAIAPIKey";
    static constexpr auto kAPIKeyService = "Zorvan Scrivel OpenAI Key";

    // Why a generation brought no answer.
    enum class FailureKind {
        none,
        // The user gave up (the progress window closed); nothing to show.
        cancelled,
        // Smart snippets are switched off: no request was made.
        disabled,
        // The provider, the network, the key store or the service failed.
        failed,
    };

    struct Answer {
        FailureKind failure = FailureKind::none;
        QString text; // the answer, possibly empty
        QString error; // the failure's description
        bool ok() const { return failure == FailureKind::none; }
    };
    using AnswerCallback = std::function<void(const Answer &answer)>;

    static SmartSnippetsAIController &shared();
    static void resetForTesting();
    ~SmartSnippetsAIController() override;

    QStringList availableOpenAIModels() const { return m_availableOpenAIModels; }
    void setAvailableOpenAIModels(const QStringList &models);
    bool hasBeenCanceled() const { return m_hasBeenCanceled; }
    // True while a generation runs also ends the generating state.
    void setHasBeenCanceled(bool canceled);
    bool isGeneratingSnippet() const { return m_isGeneratingSnippet; }
    void setIsGeneratingSnippet(bool generating);
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // Any assignment, none included, ends the generating state.
    void setErrorMessage(const std::optional<QString> &message);

    // Starts a generation and answers its tag; `done` runs once, on the GUI
    // thread. Provider, model, key and server are read anew for each call.
    quint64 generateText(const QString &prompt, AnswerCallback done);
    // Stops the request of that generation: its `done` runs as cancelled.
    void cancelGeneration(quint64 generation);

    // Fetches the model list with `client` (kept until it answers), then
    // validates the stored model. An answer to an older refresh than the
    // latest is ignored.
    void updateAvailableModels(std::unique_ptr<OpenAIClient> client);
    // Logs "Updating available OpenAI models..." and refreshes with a new client.
    void refreshAvailableModels();
    void validateSelectedModel();
    // A client configured from the stored key and "CustomOpenAIURL".
    std::unique_ptr<OpenAIClient> makeOpenAIClient() const;
    static OpenAIClient::Configuration clientConfiguration(const QString &customURL, const std::optional<QString> &key);

    // The models offered of a service's list: for the public endpoint the
    // chat models only; for the user's own server every listed model.
    static QStringList offeredModels(const QStringList &identifiers, bool publicEndpoint);
    static QString instructionsText(const QDateTime &now);
    static bool isLoopbackHost(const QString &host);
    // Whether "EnableSmartSnippets" is on.
    static bool smartSnippetsEnabled();

    // How long after an answer the generating state ends (100 ms).
    void setGeneratingResetDelayMs(int milliseconds) { m_generatingResetDelayMs = milliseconds; }

Q_SIGNALS:
    void availableOpenAIModelsChanged(const QStringList &models);
    void hasBeenCanceledChanged(bool canceled);
    void isGeneratingSnippetChanged(bool generating);
    void errorMessageChanged();

private:
    SmartSnippetsAIController();
    template <typename> friend class SharedInstance;

    void finishGeneration(quint64 generation, const Answer &answer, const AnswerCallback &done);
    void askOnDeviceModel(quint64 generation, const QString &prompt, AnswerCallback done);

    QStringList m_availableOpenAIModels{QString::fromLatin1(kDefaultModel)};
    bool m_hasBeenCanceled = false;
    bool m_isGeneratingSnippet = false;
    std::optional<QString> m_errorMessage;

    quint64 m_lastGeneration = 0;
    struct Running {
        std::unique_ptr<OpenAIClient> client;
        AnswerCallback done;
    };
    std::map<quint64, Running> m_running;
    quint64 m_lastModelRefresh = 0;
    std::map<quint64, std::unique_ptr<OpenAIClient>> m_refreshing;
    int m_generatingResetDelayMs = 100;
};
