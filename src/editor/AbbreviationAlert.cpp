/*
 * Opens a window-modal warning box with the model's message; once the box finishes, it lowers the
 * model's alert flag and then calls the caller's hook.
 */
#include "editor/AbbreviationAlert.h"

#include "editor/AbbreviationSettingsModel.h"

#include <QMessageBox>
#include <QPointer>

void presentAbbreviationAlert(QWidget *parent, AbbreviationSettingsModel &model, std::function<void()> onDismissed)
{
    auto *alert = new QMessageBox(QMessageBox::Warning, QMessageBox::tr("Abbreviation Error"),
                                  model.abbreviationErrorMessage().value_or(QString()), QMessageBox::Ok, parent);
    alert->setObjectName(QStringLiteral("AbbreviationErrorAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    // The model is held through a QPointer, so a model destroyed while the box is open is skipped
    // rather than touched, and the hook still runs.
    QObject::connect(alert, &QMessageBox::finished, alert,
                     [model = QPointer<AbbreviationSettingsModel>(&model), onDismissed = std::move(onDismissed)] {
                         if (AbbreviationSettingsModel *alive = model.data())
                             alive->setShowAbbreviationAlert(false);
                         if (onDismissed)
                             onDismissed();
                     });
    alert->open();
}
