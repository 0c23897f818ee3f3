#pragma once

#include <QString>
#include <QUrl>

class QLabel;
class QWidget;

namespace Onboarding {

// The guide to the first steps and the full feature list: the README that
// is installed with the application (or the one of the source tree when it
// runs from its build folder). Empty when neither exists.
QUrl guideUrl();
// A link row "text ›" in the accent colour that opens `url` in the user's
// default application; nothing when `url` is empty.
QLabel *makeLinkLabel(const QString &text, const QUrl &url, QWidget *parent);

} // namespace Onboarding
