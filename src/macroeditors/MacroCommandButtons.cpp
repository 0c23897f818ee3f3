#include "macroeditors/MacroCommandButtons.h"

#include "widgets/ReadableIcon.h"

#include <QAbstractScrollArea>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>

namespace MacroCommandButtons {

namespace {

const QKeySequence kSaveKey(Qt::CTRL | Qt::Key_Home);

// Leaves the save key unclaimed by the field it is installed on.
class SaveKeyPassage : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (QKeySequence(key->keyCombination()) == kSaveKey) {
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Buttons in a dialog are pressed by Return unless told otherwise.
void neverDefault(QPushButton *button)
{
    button->setAutoDefault(false);
    button->setDefault(false);
}

} // namespace

QPushButton *makeCloseButton(QWidget *parent)
{
    auto *button = new QPushButton(ReadableIcon::fromTheme(QStringLiteral("dialog-ok")), QString(), parent);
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
    button->setShortcut(kSaveKey);
    neverDefault(button);
    // Room on either side of the title, as a dialog's buttons have.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(title) + 2 * kTitleMargin);
    return button;
}

void passSaveKeyThroughFields(QWidget *root)
{
    auto *passage = new SaveKeyPassage(root);
    for (QLineEdit *field : root->findChildren<QLineEdit *>())
        field->installEventFilter(passage);
    // Multi-line fields: QPlainTextEdit and QTextEdit take their keys in the viewport's owner.
    for (QAbstractScrollArea *area : root->findChildren<QAbstractScrollArea *>())
        area->installEventFilter(passage);
}

} // namespace MacroCommandButtons
