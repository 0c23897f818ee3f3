/*
 * Builds the smart snippets settings pane: an enable switch, a provider picker with a note, and
 * below them one of two provider pages. One page is a form for the OpenAI model, API key and
 * custom server, the other a status line for the on-device model. Controls write straight to the
 * user defaults or the key store, and the pane refreshes itself from
 * SettingsController::settingChanged, so changes made elsewhere show too. The API key is read from
 * the keyring the first time the OpenAI page shows with smart snippets enabled. A committed key or
 * a finished server address asks the AI controller to refresh its model list, which returns
 * through availableOpenAIModelsChanged.
 */
#include "smart/SmartSnippetSettingsView.h"

#include "keychain/ApiKeyStore.h"
#include "platform/UserDefaults.h"
#include "shell/LabeledTextField.h"
#include "smart/OnDeviceModelStatus.h"
#include "smart/SmartSnippetsAIController.h"
#include "store/SettingsController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Settings keys written here and matched again in settingChanged to decide what to refresh.
const QString kEnableKey = QStringLiteral("EnableSmartSnippets");
const QString kModelKey = QStringLiteral("SmartSnippetsOpenAIModel");
const QString kCustomURLKey = QStringLiteral("CustomOpenAIURL");
const QString kProviderKey = QStringLiteral("SelectedAIProvider");
constexpr auto kAPIKeysPage = "https://platform.openai.com/api-keys";
constexpr auto kPrivacyPage = "https://openai.com/policies/privacy-policy";

UserDefaults &standard()
{
    return SettingsController::standardDefaults();
}

// Wrapped text at 90 % size in the placeholder colour. With links true, the text is rich text and
// its anchors open externally; with false, it is plain text and markup-like characters show as
// typed.
QLabel *note(const QString &text, QWidget *parent, bool links = true)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(links ? Qt::RichText : Qt::PlainText);
    label->setOpenExternalLinks(links);
    label->setForegroundRole(QPalette::PlaceholderText);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    return label;
}

QString link(const char *address, const QString &text)
{
    // The caption is HTML-escaped; the address is inserted as given.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(QString::fromLatin1(address), text.toHtmlEscaped());
}

QVBoxLayout *stackOf(QWidget *widget)
{
    // Zero margins and 5 px spacing for each row stack of the pane.
    auto *stack = new QVBoxLayout(widget);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(5);
    return stack;
}

bool hasControlCharacters(const QString &text)
{
    // Example: a text with a tab or an inner line break counts; letters, digits and spaces do not.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

SmartSnippetSettingsView::SmartSnippetSettingsView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SmartSnippetSettingsView"));
    auto *layout = new QVBoxLayout(this);

    auto *first = new QGroupBox(this);
    auto *firstLayout = new QVBoxLayout(first);
    m_enable = new QCheckBox(tr("Enable Smart Snippets"), first);
    m_enable->setObjectName(QStringLiteral("enableSmartSnippets"));
    // The initial state; updateVisibility keeps the box in step afterwards.
    m_enable->setChecked(SmartSnippetsAIController::smartSnippetsEnabled());
    firstLayout->addWidget(m_enable);
    firstLayout->addWidget(
        note(tr("Smart Snippets turn your snippet\u2019s text into a prompt and use AI to generate a "
                "response."),
             first, false));
    // A user toggle writes the setting, which returns through settingChanged to updateVisibility;
    // turning it on with OpenAI selected moves focus into the key field.
    connect(m_enable, &QCheckBox::toggled, this, [this](bool on) {
        standard().setValue(kEnableKey, on);
        if (on && SettingsController::shared().selectedAIProvider() == AIProvider::OpenAI)
            m_key->setFocus(Qt::OtherFocusReason);
    });

    m_providerRow = new QWidget(first);
    QVBoxLayout *providerStack = stackOf(m_providerRow);
    auto *pickerRow = new QHBoxLayout();
    pickerRow->addWidget(new QLabel(tr("AI Provider"), m_providerRow));
    pickerRow->addStretch();
    m_provider = new QComboBox(m_providerRow);
    m_provider->setObjectName(QStringLiteral("providerPicker"));
    m_provider->setAccessibleName(tr("AI Provider"));
    // One entry per AIProvider case, with the enum value as item data, so the selection does not
    // depend on the display text.
    for (const AIProvider provider : EnumCases<AIProvider>::all) {
        QString title = aiProviderTitle(provider);
        // The picker says at once what this system can do.
        if (provider == AIProvider::Apple && !onDeviceModelStatus(onDeviceModelAvailability()).usable)
            title = tr("%1 (not supported on this system)").arg(title);
        m_provider->addItem(aiProviderIcon(provider), title, static_cast<int>(provider));
    }
    // activated fires only for a user's choice, so the index set in updateVisibility never writes
    // the setting back.
    connect(m_provider, &QComboBox::activated, this, [this](int index) {
        SettingsController::shared().setSelectedAIProvider(
            static_cast<AIProvider>(m_provider->itemData(index).toInt()));
    });
    pickerRow->addWidget(m_provider);
    providerStack->addLayout(pickerRow);
    m_providerNote = note(QString(), m_providerRow);
    providerStack->addWidget(m_providerNote);
    firstLayout->addWidget(m_providerRow);
    layout->addWidget(first);

    m_section = new QGroupBox(this);
    m_section->setObjectName(QStringLiteral("providerSection"));
    auto *sectionLayout = new QVBoxLayout(m_section);
    // Both pages live in one group box; updateVisibility shows at most one of them.
    m_openAIPage = buildOpenAIPage();
    m_onDevicePage = buildOnDevicePage();
    sectionLayout->addWidget(m_openAIPage);
    sectionLayout->addWidget(m_onDevicePage);
    layout->addWidget(m_section);
    layout->addStretch();

    SmartSnippetsAIController &controller = SmartSnippetsAIController::shared();
    connect(&controller, &SmartSnippetsAIController::availableOpenAIModelsChanged, this,
            &SmartSnippetSettingsView::updateModels);
    // From here on, the model list and every setting change are followed; the two calls below
    // bring the pane up to date once.
    connect(&SettingsController::shared(), &SettingsController::settingChanged, this,
            &SmartSnippetSettingsView::settingChanged);
    updateModels();
    updateVisibility();
}

SmartSnippetSettingsView::~SmartSnippetSettingsView()
{
    // Closing the window in QWidget's destructor takes the focus from the key
    // field, and its editingFinished would then commit into a view whose
    // members are already gone.
    m_key->disconnect(this);
}

// Builds the model picker, the key row and the server row; it runs in the constructor before
// updateModels, so the picker starts empty.
QWidget *SmartSnippetSettingsView::buildOpenAIPage()
{
    auto *page = new QWidget(m_section);
    QVBoxLayout *rows = stackOf(page);
    rows->setSpacing(14);

    auto *modelRow = new QWidget(page);
    QVBoxLayout *modelStack = stackOf(modelRow);
    auto *modelLine = new QHBoxLayout();
    modelLine->addWidget(new QLabel(tr("Model"), modelRow));
    m_model = new QComboBox(modelRow);
    m_model->setObjectName(QStringLiteral("modelPicker"));
    m_model->setAccessibleName(tr("Model"));
    // Stores the model's identifier, not its display name.
    connect(m_model, &QComboBox::activated, this,
            [this](int index) { standard().setValue(kModelKey, m_model->itemData(index).toString()); });
    modelLine->addWidget(m_model, 1);
    modelStack->addLayout(modelLine);
    modelStack->addWidget(
        note(tr("Once you\u2019ve entered your API key, all available models will be displayed."), modelRow, false));
    rows->addWidget(modelRow);

    auto *keyRow = new QWidget(page);
    QVBoxLayout *keyStack = stackOf(keyRow);
    auto *keyLine = new QHBoxLayout();
    keyLine->addWidget(new QLabel(tr("API Key"), keyRow));
    m_key = new QLineEdit(keyRow);
    m_key->setObjectName(QStringLiteral("apiKeyField"));
    m_key->setAccessibleName(tr("API Key"));
    // Masked like a password; the toggle shows it while the user checks it.
    m_key->setEchoMode(QLineEdit::Password);
    // These hints ask input methods not to predict, capitalise or keep what is typed.
    m_key->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase
                               | Qt::ImhSensitiveData);
    keyLine->addWidget(m_key, 1);
    m_showKey = new QToolButton(keyRow);
    m_showKey->setObjectName(QStringLiteral("showKeyToggle"));
    m_showKey->setCheckable(true);
    m_showKey->setIcon(QIcon::fromTheme(QStringLiteral("view-visible")));
    m_showKey->setText(tr("Show"));
    m_showKey->setToolTip(tr("Show the API key"));
    m_showKey->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Only the echo mode and the tooltip change; the key's text is untouched.
    connect(m_showKey, &QToolButton::toggled, this, [this](bool show) {
        m_key->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
        m_showKey->setToolTip(show ? tr("Hide the API key") : tr("Show the API key"));
    });
    keyLine->addWidget(m_showKey);
    m_saveKey = new QPushButton(tr("Save"), keyRow);
    m_saveKey->setObjectName(QStringLiteral("saveKeyButton"));
    // Both Save and leaving the field commit; a commit whose trimmed text equals the stored key
    // writes nothing.
    connect(m_saveKey, &QPushButton::clicked, this, [this] { commitAPIKey(); });
    keyLine->addWidget(m_saveKey);
    keyStack->addLayout(keyLine);
    connect(m_key, &QLineEdit::editingFinished, this, [this] { commitAPIKey(); });
    // Any edit clears the last key error until the next commit.
    connect(m_key, &QLineEdit::textEdited, this, [this] { showKeyError({}); });
    m_keyError = new QLabel(keyRow);
    m_keyError->setObjectName(QStringLiteral("keyError"));
    m_keyError->setWordWrap(true);
    m_keyError->setStyleSheet(QStringLiteral("color: #d33;"));
    m_keyError->hide();
    keyStack->addWidget(m_keyError);
    keyStack->addWidget(note(tr("An API key needs to be generated for Zorvan Scrivel in order to facilitate "
                                "communication with OpenAI. API keys can be generated %1. The key is kept in your "
                                "desktop\u2019s keyring, never in a settings file.")
                                 .arg(link(kAPIKeysPage, tr("here"))),
                             keyRow));
    rows->addWidget(keyRow);

    auto *serverRow = new QWidget(page);
    QVBoxLayout *serverStack = stackOf(serverRow);
    // Filled from the stored address, or left empty when none is stored.
    m_server = new LabeledTextField(tr("Custom Server URL"), standard().stringValue(kCustomURLKey).value_or(QString()),
                                    tr("optional"), std::nullopt, true, serverRow);
    m_server->setObjectName(QStringLiteral("serverField"));
    // Stored as typed; only a finished address asks the server for its models.
    connect(m_server, &LabeledTextField::textChanged, this,
            [](const QString &text) { standard().setValue(kCustomURLKey, text); });
    // The finishing handler is connected only when the field's editor is a QLineEdit.
    if (auto *line = qobject_cast<QLineEdit *>(m_server->editor()))
        connect(line, &QLineEdit::editingFinished, this, [this] { customServerURLChanged(m_server->text()); });
    serverStack->addWidget(m_server);
    auto *serverNote = note(tr("Enter the complete web address of your AI service. This must be a properly formatted "
                               "URL leading to the API endpoint, which should support the OpenAI Chat API "
                               "format. Specify scheme, domain, path and optionally a port. This is a optional "
                               "field. Example: %1.")
                                .arg(QStringLiteral("http://localhost:1234/v1")),
                            serverRow, false);
    // Disabled, so the note is drawn greyed out.
    serverNote->setEnabled(false);
    serverStack->addWidget(serverNote);
    rows->addWidget(serverRow);
    return page;
}

QWidget *SmartSnippetSettingsView::buildOnDevicePage()
{
    auto *page = new QWidget(m_section);
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    // The status is read once, when the page is built; the icon and the label do not change later.
    const OnDeviceModelStatus status = onDeviceModelStatus(onDeviceModelAvailability());
    m_onDeviceIcon = new QLabel(page);
    m_onDeviceIcon->setPixmap(QIcon::fromTheme(status.iconName).pixmap(16, 16));
    row->addWidget(m_onDeviceIcon, 0, Qt::AlignTop);
    m_onDeviceStatus = new QLabel(status.label, page);
    m_onDeviceStatus->setObjectName(QStringLiteral("onDeviceStatus"));
    m_onDeviceStatus->setWordWrap(true);
    row->addWidget(m_onDeviceStatus, 1);
    return page;
}

void SmartSnippetSettingsView::updateVisibility()
{
    const bool enabled = SmartSnippetsAIController::smartSnippetsEnabled();
    const AIProvider provider = SettingsController::shared().selectedAIProvider();
    {
        // Blocked, so checking the box does not fire toggled and write the setting back.
        const QSignalBlocker blocker(m_enable);
        m_enable->setChecked(enabled);
    }
    // If the stored provider has no entry, findData gives −1 and the picker shows no selection.
    m_provider->setCurrentIndex(m_provider->findData(static_cast<int>(provider)));
    m_providerRow->setVisible(enabled);
    m_section->setVisible(enabled);
    m_section->setTitle(aiProviderTitle(provider));
    m_openAIPage->setVisible(provider == AIProvider::OpenAI);
    m_onDevicePage->setVisible(provider == AIProvider::Apple);
    updateProviderNote();
    // The window that hosts the pane grows and shrinks with its rows.
    if (QWidget *host = window(); host != this && host->isVisible())
        QTimer::singleShot(0, host, [host] { host->adjustSize(); });
    // The key row is shown: fill it.
    if (enabled && provider == AIProvider::OpenAI && !m_keyLoaded)
        loadAPIKey();
}

void SmartSnippetSettingsView::updateProviderNote()
{
    // The on-device provider gets its own note; every other provider gets the cloud note with its
    // privacy link.
    if (SettingsController::shared().selectedAIProvider() == AIProvider::Apple) {
        m_providerNote->setText(tr("An on-device model runs on your own computer, so your text never leaves it. "
                                   "Whether one can be used depends on the system, its hardware and its language."));
        return;
    }
    m_providerNote->setText(tr("OpenAI\u2019s GPT is a powerful cloud-based AI model designed for broad reasoning, "
                               "creativity, and problem-solving. It excels at open-ended questions, generating ideas, "
                               "writing, coding, and tackling complex tasks that benefit from large-scale online "
                               "computation. You may need an OpenAI account and an Internet connection to use it. "
                               "Further information on OpenAI's data processing can be found %1.")
                                .arg(link(kPrivacyPage, tr("here"))));
}

void SmartSnippetSettingsView::updateModels()
{
    // The list is rebuilt whole from the controller; the stored model, or kDefaultModel when none
    // is stored, is selected by identifier.
    const QStringList models = SmartSnippetsAIController::shared().availableOpenAIModels();
    const QString selected
        = standard().stringValue(kModelKey).value_or(QString::fromLatin1(SmartSnippetsAIController::kDefaultModel));
    // Keeps clear() and addItem() from emitting index-change signals while the list is rebuilt.
    const QSignalBlocker blocker(m_model);
    m_model->clear();
    for (const QString &identifier : models) {
        const QString name = modelDisplayName(identifier);
        m_model->addItem(name, identifier);
        // Only this one identifier gets a tooltip.
        if (identifier == QLatin1String("gpt-3.5-turbo"))
            m_model->setItemData(m_model->count() - 1, name + tr(" is the fastest model."), Qt::ToolTipRole);
    }
    // A stored model that isn't listed shows no selection until it is replaced.
    m_model->setCurrentIndex(m_model->findData(selected));
}

void SmartSnippetSettingsView::settingChanged(const QString &key)
{
    // Enable and provider changes redo the visibility, a model change reselects, and a URL change
    // updates the field.
    if (key == kEnableKey || key == kProviderKey)
        updateVisibility();
    else if (key == kModelKey)
        updateModels();
    else if (key == kCustomURLKey) {
        const QString stored = standard().stringValue(kCustomURLKey).value_or(QString());
        // Compared first: the field's own textChanged writes this setting, which comes back here,
        // and the check ends that round trip.
        if (m_server->text() != stored)
            m_server->setText(stored);
    }
}

void SmartSnippetSettingsView::loadAPIKey()
{
    // Nothing is read from the keyring while smart snippets are off, and the pane stays unloaded.
    if (!SmartSnippetsAIController::smartSnippetsEnabled())
        return;
    // Marked before the read, so a failed read is not retried on every visibility update.
    m_keyLoaded = true;
    QString failure;
    const std::optional<QString> key = ApiKeyStore::shared().getKey(
        QString::fromLatin1(SmartSnippetsAIController::kAPIKeyAccount), &failure);
    // Shows a read failure, or clears an earlier error once a read succeeds.
    showKeyError(failure.isEmpty() ? QString() : tr("The API key could not be read: %1").arg(failure));
    // A missing key becomes an empty field and an empty committed key.
    m_committedKey = key.value_or(QString());
    m_key->setText(m_committedKey);
    if (!m_committedKey.isEmpty())
        SmartSnippetsAIController::shared().refreshAvailableModels();
}

// Returns true when the key is stored, deleted or already committed. On false, m_committedKey
// stays as it was, so the next commit tries again. Example: "  abc  " is trimmed to "abc" before
// the check, while "ab" and "cd" joined by a line break are refused.
bool SmartSnippetSettingsView::commitAPIKey()
{
    const QString key = m_key->text().trimmed();
    if (hasControlCharacters(key)) {
        // The field keeps the rejected text, so the user can correct it.
        showKeyError(tr("The API key may not contain line breaks or other control characters."));
        return false;
    }
    if (key == m_committedKey) {
        // An unchanged key only has its surrounding whitespace taken out of the field: no keychain
        // call and no model refresh.
        m_key->setText(key);
        return true;
    }
    ApiKeyStore &keychain = ApiKeyStore::shared();
    const QString account = QString::fromLatin1(SmartSnippetsAIController::kAPIKeyAccount);
    const QString service = QString::fromLatin1(SmartSnippetsAIController::kAPIKeyService);
    QString failure;
    // An empty field means the key was removed, so it is deleted rather than saved.
    if (key.isEmpty()) {
        // Nothing stored is as good as deleted.
        if (!keychain.deleteKey(account, service, &failure) && !failure.isEmpty()) {
            showKeyError(tr("The API key could not be deleted: %1").arg(failure));
            return false;
        }
    } else if (!keychain.saveKey(key, account, service, &failure)) {
        showKeyError(tr("The API key could not be saved: %1").arg(failure));
        return false;
    }
    // Committed only after the keychain call has succeeded.
    m_committedKey = key;
    m_key->setText(key);
    showKeyError({});
    // After a delete there is no key to list models with, so the refresh is skipped.
    if (!key.isEmpty())
        SmartSnippetsAIController::shared().refreshAvailableModels();
    return true;
}

// An emptied field refreshes nothing. A refresh needs an address that parses in strict mode with
// both a scheme and a host. Example: text of the form name:port/path typed without a scheme parses
// with the name as its scheme and no host, so it is ignored.
void SmartSnippetSettingsView::customServerURLChanged(const QString &newURL)
{
    if (newURL.isEmpty())
        return;
    const QUrl url(newURL, QUrl::StrictMode);
    if (!url.isValid() || url.host(QUrl::FullyEncoded).isEmpty() || url.scheme().isEmpty())
        return;
    SmartSnippetsAIController::shared().refreshAvailableModels();
}

void SmartSnippetSettingsView::showKeyError(const QString &text)
{
    m_keyError->setText(text);
    // An empty text hides the line, which is how every caller clears the error.
    m_keyError->setVisible(!text.isEmpty());
}

// Example: "gpt-4o-mini" becomes "gpt 4o mini", then "GPT 4o mini", and the capitals give "GPT 4o
// Mini"; "4o" keeps its leading digit.
QString SmartSnippetSettingsView::modelDisplayName(const QString &modelID)
{
    QString name = modelID;
    name.replace(QLatin1Char('-'), QLatin1Char(' '));
    static const QRegularExpression gpt(QStringLiteral("gpt"), QRegularExpression::CaseInsensitiveOption);
    // Replaced anywhere in the name, not only as a whole word.
    name.replace(gpt, QStringLiteral("GPT"));
    // Empty parts are skipped, so each word has a first character for the check below, and runs of
    // dashes collapse into one space.
    QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &word : words) {
        if (word.at(0).isLetter())
            word[0] = word.at(0).toUpper();
    }
    return words.join(QLatin1Char(' '));
}
