/*
 * Registers a factory that builds the welcome onboarding page each time it is asked for.
 */
#include "OnboardingWiring.h"

#include "onboarding/OnboardingView.h"
#include "shell/ZorvanScrivelApp.h"

void connectOnboarding(ZorvanScrivelApp &app)
{
    app.sceneContents().welcome = [] { return new OnboardingView(OnboardingScreen::welcome, true); };
}
