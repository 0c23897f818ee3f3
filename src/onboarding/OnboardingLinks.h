#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace Onboarding {

// A link row "text ›" in the accent colour that opens the help window at
// `helpTopic` ("Getting-Started", "Features").
QLabel *makeGuideLink(const QString &text, const QString &helpTopic, QWidget *parent);

} // namespace Onboarding
