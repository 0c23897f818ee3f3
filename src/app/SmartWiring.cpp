/*
 * Registers the libsecret keyring as the secret store and the snippet text generator. It also lets
 * the progress window open the settings window.
 */
#include "SmartWiring.h"

#include "platform/ServiceRegistry.h"
#include "platform/linux/LibsecretSecretStore.h"
#include "shell/ZorvanScrivelApp.h"
#include "smart/SmartSnippetProgressWindowController.h"
#include "smart/SmartSnippetTextGenerator.h"

void connectSmartSnippets(ZorvanScrivelApp &app)
{
    ServiceRegistry::install<SecretStore>(std::make_shared<LibsecretSecretStore>());

    ServiceRegistry::install<SnippetTextGenerator>(std::make_shared<SmartSnippetTextGenerator>());
    // Captures app by reference, so app must outlive the progress controller.
    SmartSnippetProgressWindowController::shared().setOpenSettings([&app] { app.openSettingsWindow(); });
}
