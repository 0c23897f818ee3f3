#pragma once

#include <QString>

class QLabel;
class QTextBrowser;
class QWidget;

namespace Onboarding {

// The guide to the first steps and the full feature list: the README,
// compiled into the program so that it is there wherever the program runs.
QString guideMarkdown();
// The guide's window, shown and raised; one window however often it is asked for.
QTextBrowser *showGuide();
// A link row "text ›" in the accent colour that shows the guide.
QLabel *makeGuideLink(const QString &text, QWidget *parent);

} // namespace Onboarding
