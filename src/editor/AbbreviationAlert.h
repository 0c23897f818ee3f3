#pragma once

#include <functional>

class AbbreviationSettingsModel;
class QWidget;

// Presents the "Abbreviation Error" alert with the model's message and one
// "OK" button, window-modal over `parent`; "OK" runs `onDismissed` after the
// model's alert flag went back to false. Returns at once.
void presentAbbreviationAlert(QWidget *parent, AbbreviationSettingsModel &model, std::function<void()> onDismissed);
