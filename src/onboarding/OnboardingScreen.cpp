/*
 * Maps the welcome pages to stable raw strings and translated titles, and steps back and forth
 * through them in kPageOrder.
 */
#include "onboarding/OnboardingScreen.h"

#include <QCoreApplication>

#include <array>

namespace Onboarding {

namespace {

constexpr std::array kPageOrder{OnboardingScreen::welcome, OnboardingScreen::whatsNew, OnboardingScreen::setup};

} // namespace

QString rawValue(OnboardingScreen screen)
{
    switch (screen) {
    case OnboardingScreen::welcome:
        return QStringLiteral("welcome");
    case OnboardingScreen::whatsNew:
        return QStringLiteral("whatsNew");
    case OnboardingScreen::setup:
        // setup breaks out so that every path reaches a return after the switch.
        break;
    }
    return QStringLiteral("setup");
}

std::optional<OnboardingScreen> screenFromRawValue(const QString &raw)
{
    // Linear search over the pages; an unknown string gives nullopt.
    for (const OnboardingScreen screen : kPageOrder)
        if (rawValue(screen) == raw)
            return screen;
    return std::nullopt;
}

QString title(OnboardingScreen screen)
{
    switch (screen) {
    case OnboardingScreen::welcome:
        return QCoreApplication::translate("OnboardingScreen", "Welcome");
    case OnboardingScreen::whatsNew:
        return QCoreApplication::translate("OnboardingScreen", "Features");
    case OnboardingScreen::setup:
        break;
    }
    return QCoreApplication::translate("OnboardingScreen", "Quick Setup");
}

OnboardingScreen previous(OnboardingScreen screen)
{
    // The enum's value is used as an index into kPageOrder, so the two must list the pages in the
    // same order: whatsNew is 1 and goes back to welcome, while next from setup (index 2) fails 3
    // < 3 and stays.
    const auto index = static_cast<std::size_t>(screen);
    return index == 0 ? screen : kPageOrder[index - 1];
}

OnboardingScreen next(OnboardingScreen screen)
{
    const auto index = static_cast<std::size_t>(screen);
    return index + 1 < kPageOrder.size() ? kPageOrder[index + 1] : screen;
}

} // namespace Onboarding
