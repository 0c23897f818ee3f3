/*
 * Shows the import file chooser, with a plain-text box and a list of formats, and hands the chosen
 * files to the store's import. `choose` first resets the importer's plain-text flag to false. The
 * checkbox then writes straight into the importer, so the flag returned in `Choice` is read back
 * from the importer after the dialog closes. `run` imports only when `choose` returns true.
 */
#include "transfer/ImportCommand.h"

#include "store/PersistenceController.h"
#include "transfer/SnippetImporter.h"
#include "transfer/StartFolder.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

namespace ImportCommand {

bool choose(QWidget *parent, Choice &choice)
{
    SnippetImporter &importer = SnippetImporter::shared();
    importer.changeImportAsPlainText(false);

    // Qt's own dialog: it takes the extra box and message.
    QFileDialog dialog(parent, QFileDialog::tr("Import Snippets"), TransferFolders::startFolder());
    // The extra widgets go into the dialog's grid layout, which only Qt's own dialog has; if the
    // layout is not a grid, they are not added.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters({QFileDialog::tr("Snippets (*.zorvanscrivel *.csv *.textexpander *.textexpanderbackup "
                                           "*.typeit4me *.plist)"),
                           QFileDialog::tr("All files (*)")});
    auto *plainText = new QCheckBox(QFileDialog::tr("Import as plain text"), &dialog);
    QObject::connect(plainText, &QCheckBox::toggled, &importer, &SnippetImporter::changeImportAsPlainText);
    auto *formats = new QLabel(QFileDialog::tr("Supported file formats: ")
                                   + QStringLiteral(".zorvanscrivel, .csv, .textexpander, .textexpanderbackup, "
                                                    ".typeit4me, .plist"),
                               &dialog);
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
        // The box and the label take two new rows below the existing ones, each spanning every
        // column.
        const int row = grid->rowCount();
        grid->addWidget(plainText, row, 0, 1, grid->columnCount());
        grid->addWidget(formats, row + 1, 0, 1, grid->columnCount());
    }
    // A backup of the other expander is a folder: opening it picks it.
    QList<QUrl> backup;
    // Entering a folder whose path ends in ".textexpanderbackup" accepts the dialog at once, and
    // that folder replaces whatever is selected.
    QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, [&dialog, &backup](const QString &folder) {
        if (folder.endsWith(QLatin1String(".textexpanderbackup"))) {
            backup = {QUrl::fromLocalFile(folder)};
            static_cast<QDialog &>(dialog).done(QDialog::Accepted);
        }
    });
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice.files = backup.isEmpty() ? dialog.selectedUrls() : backup;
    choice.importAsPlainText = importer.importAsPlainText();
    // An accepted dialog with nothing selected still returns false.
    return !choice.files.isEmpty();
}

void run(QWidget *parent)
{
    Choice choice;
    if (choose(parent, choice))
        PersistenceController::shared().importFile(choice.files, choice.importAsPlainText);
}

} // namespace ImportCommand
