#include "macroeditors/MacroCommandButtons.h"

#include <QIcon>
#include <QKeySequence>
#include <QPushButton>

namespace MacroCommandButtons {

namespace {

// Buttons in a dialog are pressed by Return unless told otherwise.
void neverDefault(QPushButton *button)
{
    button->setAutoDefault(false);
    button->setDefault(false);
}

} // namespace

QPushButton *makeCloseButton(QWidget *parent)
{
    auto *button = new QPushButton(QIcon::fromTheme(QStringLiteral("dialog-ok")), QString(), parent);
    button->setObjectName(QStringLiteral("closeButton"));
    button->setShortcut(QKeySequence(Qt::Key_Escape));
    neverDefault(button);
    return button;
}

void setCloseTitle(QPushButton *button, bool hasChanges)
{
    button->setText(hasChanges ? QObject::tr("Cancel") : QObject::tr("Done"));
}

QPushButton *makeSaveButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(QStringLiteral("saveButton"));
    button->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home));
    neverDefault(button);
    return button;
}

} // namespace MacroCommandButtons
