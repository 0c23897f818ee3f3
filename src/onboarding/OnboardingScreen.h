#pragma once

#include <QString>

#include <optional>

// The welcome window's pages, in page order.
enum class OnboardingScreen { welcome, whatsNew, setup };

namespace Onboarding {

QString rawValue(OnboardingScreen screen);
std::optional<OnboardingScreen> screenFromRawValue(const QString &raw);
QString title(OnboardingScreen screen);
// The page before `screen`; the first page stays where it is.
OnboardingScreen previous(OnboardingScreen screen);
// The page after `screen`; the last page stays where it is.
OnboardingScreen next(OnboardingScreen screen);

} // namespace Onboarding
