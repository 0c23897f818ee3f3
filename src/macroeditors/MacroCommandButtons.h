#pragma once

#include <QString>

class QPushButton;
class QWidget;

// The two buttons every command bar of the macro editors has.
namespace MacroCommandButtons {

// The button that closes the sheet: Escape presses it.
QPushButton *makeCloseButton(QWidget *parent);
// "Cancel" while there are changes to lose, "Done" otherwise.
void setCloseTitle(QPushButton *button, bool hasChanges);
// The room a save button leaves on either side of its title.
constexpr int kTitleMargin = 16;
// The save button: Ctrl+Home presses it (Return does not, so typing in a
// field never saves).
QPushButton *makeSaveButton(const QString &title, QWidget *parent);
// The save key reaches the save button from every text field under `root`
// too: the fields would otherwise take it as "to the start of the text".
void passSaveKeyThroughFields(QWidget *root);

} // namespace MacroCommandButtons
