/*
 * Tests the Smart Snippets settings pane against the SmartTest fixture's fake secret store,
 * standard settings and loopback model server. Each test opens a fresh shown pane and drives its
 * widgets, checking what is stored, which model-list requests reach the server and what the
 * pickers show. Committing a key stores its trimmed text and then asks the server for models once;
 * typing alone, saving an unchanged key, clearing the key or an incomplete server address asks
 * nothing. Free tests check the provider icon's contrast in both palettes and how model ids are
 * turned into display names.
 */
#include "smart/SmartSnippetSettingsView.h"

#include "SmartTestSupport.h"
#include "shell/LabeledTextField.h"
#include "smart/OnDeviceModelStatus.h"
#include "support/DarkPalette.h"
#include "widgets/ReadableIcon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Fixture holding one settings pane per test.
class SmartSnippetSettingsViewTest : public SmartTest
{
protected:
    void TearDown() override
    {
        // The pane is destroyed before the base teardown runs, while the services it uses are
        // still in place.
        pane.reset();
        SmartTest::TearDown();
    }
    // Waits until the window is exposed, so visibility and focus checks below see a real shown
    // window.
    SmartSnippetSettingsView &open()
    {
        pane = std::make_unique<SmartSnippetSettingsView>();
        pane->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
        return *pane;
    }
    // Only the paths of the server's recorded requests, for comparing against an expected list.
    QList<QByteArray> modelRequests() const
    {
        QList<QByteArray> paths;
        for (const auto &request : server.requests)
            paths << request.path;
        return paths;
    }
    std::unique_ptr<SmartSnippetSettingsView> pane;
};

// When switched off only the switch shows; turning it on stores the setting, shows the provider
// rows and puts the cursor in the key field.
TEST_F(SmartSnippetSettingsViewTest, SwitchedOffOnlyTheSwitchShows)
{
    standard().setValue(QStringLiteral("EnableSmartSnippets"), false);
    SmartSnippetSettingsView &view = open();
    EXPECT_FALSE(view.providerRow()->isVisible());
    EXPECT_FALSE(view.providerSection()->isVisible());

    QTest::mouseClick(view.enableToggle(), Qt::LeftButton);
    EXPECT_EQ(standard().boolValue(QStringLiteral("EnableSmartSnippets")), true);
    EXPECT_TRUE(view.providerRow()->isVisible());
    EXPECT_TRUE(view.openAIPage()->isVisible());
    EXPECT_TRUE(view.apiKeyField()->hasFocus());
}

// Entry 0 is the on-device model, labelled unsupported here, so OpenAI stays selected until that
// entry is activated.
TEST_F(SmartSnippetSettingsViewTest, ThePickerSaysTheOnDeviceModelIsNotSupported)
{
    SmartSnippetSettingsView &view = open();
    EXPECT_TRUE(view.providerPicker()->itemText(0).contains(QStringLiteral("not supported on this system")));
    EXPECT_EQ(view.providerPicker()->currentText(), QStringLiteral("OpenAI"));

    view.providerPicker()->setCurrentIndex(0);
    // Setting the index alone does not count as a choice; activated is emitted as a user's pick
    // would.
    Q_EMIT view.providerPicker()->activated(0);
    EXPECT_EQ(SettingsController::shared().selectedAIProvider(), AIProvider::Apple);
    EXPECT_FALSE(view.openAIPage()->isVisible());
    EXPECT_EQ(view.onDeviceStatus()->text(),
              QStringLiteral("An on-device language model is not supported on this system."));
}

// The key field masks its text until the show toggle is clicked.
TEST_F(SmartSnippetSettingsViewTest, TheKeyIsMaskedAndStoredOnlyWhenCommitted)
{
    useServer();
    server.setReply("/v1/models", {200, modelList({QStringLiteral("gpt-4o")})});
    SmartSnippetSettingsView &view = open();
    QLineEdit *field = view.apiKeyField();
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    QTest::mouseClick(view.showKeyToggle(), Qt::LeftButton);
    EXPECT_EQ(field->echoMode(), QLineEdit::Normal);

    field->setFocus();
    // Leading and trailing spaces are typed on purpose; the commit below must trim them.
    QTest::keyClicks(field, QStringLiteral("  sk-new "));
    // Typing stores nothing and asks nobody.
    EXPECT_EQ(secrets->writes, 0);
    // A request would go out unannounced: a short bounded wait gives it the chance.
    QTest::qWait(20);
    EXPECT_TRUE(server.requests.isEmpty());

    // Return commits: one secret holding "sk-new", the field rewritten without spaces, and one
    // model request using the key.
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(secrets->items.size(), 1);
    EXPECT_EQ(secrets->items.first().value, QByteArrayLiteral("sk-new"));
    EXPECT_EQ(field->text(), QStringLiteral("sk-new"));
    ASSERT_TRUE(waitUntil([this] { return server.requests.size() == 1; }));
    EXPECT_EQ(server.requests.first().headers.value("authorization"), "Bearer sk-new");

    // Saving the same key again writes nothing and refreshes nothing.
    QTest::mouseClick(view.saveKeyButton(), Qt::LeftButton);
    // Saving the same key leaves the write count at one.
    EXPECT_EQ(secrets->writes, 1);

    // An empty field deletes the key.
    field->clear();
    // Saving an empty field removes the stored key and sends no new request.
    QTest::mouseClick(view.saveKeyButton(), Qt::LeftButton);
    EXPECT_TRUE(secrets->items.isEmpty());
    // A request would go out unannounced: a short bounded wait gives it the chance.
    QTest::qWait(20);
    EXPECT_EQ(server.requests.size(), 1);
}

TEST_F(SmartSnippetSettingsViewTest, AKeyWithControlCharactersIsRefused)
{
    SmartSnippetSettingsView &view = open();
    // A tab inside the key is refused; nothing is stored and the key error shows.
    view.apiKeyField()->setText(QStringLiteral("sk-a\tb"));
    EXPECT_FALSE(view.commitAPIKey());
    EXPECT_TRUE(secrets->items.isEmpty());
    EXPECT_FALSE(view.keyError()->isHidden());
}

TEST_F(SmartSnippetSettingsViewTest, AFailureToStoreTheKeyIsShown)
{
    SmartSnippetSettingsView &view = open();
    // Makes the fake store fail with this message, which must appear in the key error.
    secrets->unavailable = QStringLiteral("The keyring is locked.");
    view.apiKeyField()->setText(QStringLiteral("sk-x"));
    EXPECT_FALSE(view.commitAPIKey());
    EXPECT_FALSE(view.keyError()->isHidden());
    EXPECT_TRUE(view.keyError()->text().contains(QStringLiteral("The keyring is locked.")));
}

// A stored key fills the field and leads to exactly one model request; reading it writes nothing
// back.
TEST_F(SmartSnippetSettingsViewTest, OpeningWithAStoredKeyFillsTheFieldAndRefreshesOnce)
{
    storeKey(QStringLiteral("sk-stored"));
    useServer();
    server.setReply("/v1/models", {200, modelList({QStringLiteral("gpt-4o"), QStringLiteral("gpt-3.5-turbo")})});
    SmartSnippetSettingsView &view = open();
    EXPECT_EQ(view.apiKeyField()->text(), QStringLiteral("sk-stored"));
    ASSERT_TRUE(waitUntil([&view] { return view.modelPicker()->count() == 2; }));
    EXPECT_EQ(modelRequests(), QList<QByteArray>{"/v1/models"});
    // Model ids appear as display names; only the second model here has a tooltip.
    EXPECT_EQ(view.modelPicker()->itemText(1), QStringLiteral("GPT 3.5 Turbo"));
    EXPECT_EQ(view.modelPicker()->itemData(1, Qt::ToolTipRole).toString(),
              QStringLiteral("GPT 3.5 Turbo is the fastest model."));
    EXPECT_TRUE(view.modelPicker()->itemData(0, Qt::ToolTipRole).toString().isEmpty());
    EXPECT_EQ(secrets->writes, 0);
}

TEST_F(SmartSnippetSettingsViewTest, OnlyACompleteServerAddressRefreshes)
{
    server.setReply("/v1/models", {200, modelList({QStringLiteral("local-model")})});
    SmartSnippetSettingsView &view = open();
    // Text without a scheme is still saved as typed, but it starts no request, and neither does an
    // empty address.
    view.serverField()->setText(QStringLiteral("localhost/v1"));
    EXPECT_EQ(standard().stringValue(QStringLiteral("CustomOpenAIURL")), QStringLiteral("localhost/v1"));
    view.customServerURLChanged(QStringLiteral("localhost/v1"));
    view.customServerURLChanged(QString());
    // A request would go out unannounced: a short bounded wait gives it the chance.
    QTest::qWait(20);
    EXPECT_TRUE(server.requests.isEmpty());

    // A full base URL does refresh; "local-model" then shows as "Local Model".
    view.serverField()->setText(server.baseURL());
    view.customServerURLChanged(server.baseURL());
    ASSERT_TRUE(waitUntil([&view] { return view.modelPicker()->currentText() == QStringLiteral("Local Model"); }));
}

// The language-model provider's symbol reads in a dark window as in a light one.
TEST(SmartSnippetProviderIcon, ReadsInBothPalettes)
{
    // The 24-pixel icon must reach a contrast of at least 2.5 against the window colour of each
    // palette.
    inLightAndDarkPalettes([](const QString &appearance, const QPalette &palette) {
        const QImage drawn = aiProviderIcon(AIProvider::OpenAI).pixmap(24, 24).toImage();
        EXPECT_GE(ReadableIcon::contrastWith(drawn, palette.color(QPalette::Window)), 2.5) << appearance.toStdString();
    });
}

TEST(SmartSnippetModelNames, ReadAsWords)
{
    // Hyphens become single spaces and "gpt" becomes upper case; words starting with a letter are
    // capitalised, while those starting with a digit such as "4o" or "8b" stay as they are.
    const std::pair<const char *, const char *> names[] = {
        {"gpt-4o-mini", "GPT 4o Mini"}, {"gpt-5-mini", "GPT 5 Mini"}, {"gpt-3.5-turbo", "GPT 3.5 Turbo"},
        {"gpt-4o", "GPT 4o"},           {"gpt--4o", "GPT 4o"},        {"llama-3.1-8b", "Llama 3.1 8b"},
    };
    for (const auto &[id, name] : names)
        EXPECT_EQ(SmartSnippetSettingsView::modelDisplayName(QString::fromLatin1(id)), QString::fromLatin1(name)) << id;
}

} // namespace
