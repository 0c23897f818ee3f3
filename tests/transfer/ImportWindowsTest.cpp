#include "TransferTestSupport.h"
#include "platform/ServiceRegistry.h"
#include "shell/NavigationModel.h"
#include "store/SqliteDatabase.h"
#include "store/StoreHooks.h"
#include "support/CapturedLog.h"
#include "transfer/CsvOptionsDialog.h"
#include "transfer/ImportCommand.h"
#include "transfer/ImportWindow.h"
#include "transfer/PropertyList.h"
#include "transfer/TransferImportHandler.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

namespace {

class CSVOptionsTest : public TransferTest
{
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        NavigationModel::resetForTesting();
    }
    void TearDown() override
    {
        NavigationModel::resetForTesting();
        TransferTest::TearDown();
    }
    CsvOptionsDialog &window() { return *SnippetImporter::shared().csvImportOptionsWindow(); }
    void start(const QStringList &files, Category *folder = nullptr)
    {
        QList<QUrl> urls;
        for (const QString &file : files)
            urls << fixtureUrl(file);
        window().setImportedCSVURLs(urls, {folder, false, controller().context()});
    }
    // Title, Abbreviation and Text columns chosen by index.
    void chooseColumns(int title, int abbreviation, int text)
    {
        window().titlePopUpButton()->setCurrentIndex(title + 2);
        window().abbreviationPopUpButton()->setCurrentIndex(abbreviation + 2);
        window().textPopUpButton()->setCurrentIndex(text + 2);
    }
};

TEST_F(CSVOptionsTest, RowsBecomeSnippetsWithTheChosenColumns)
{
    start({QStringLiteral("Greetings.csv")});
    ASSERT_TRUE(window().headers());
    EXPECT_EQ(*window().headers(),
              (QStringList{QStringLiteral("Title"), QStringLiteral("Abbreviation"), QStringLiteral("Text")}));
    EXPECT_EQ(window().titlePopUpButton()->count(), 2 + 3);
    EXPECT_EQ(window().titlePopUpButton()->currentText(), QStringLiteral("None"));
    chooseColumns(0, 1, 2);
    QList<Snippet *> imported;
    QObject::connect(&window(), &CsvOptionsDialog::snippetsImported,
                     [&imported](const QList<Snippet *> &snippets) { imported = snippets; });
    window().confirmOptions();
    ASSERT_EQ(imported.size(), 3);
    EXPECT_EQ(imported[0]->abbreviation(), QStringLiteral(";hi"));
    EXPECT_EQ(imported[0]->plainText(), QStringLiteral("Hello, \"world\""));
    EXPECT_EQ(imported[1]->plainText(), QStringLiteral("Two\nlines"));
    // The short row has a title only.
    EXPECT_EQ(imported[2]->title(), QStringLiteral("Short"));
    EXPECT_EQ(imported[2]->abbreviation(), QString());
    EXPECT_EQ(NavigationModel::shared().selectedSnippets().size(), 3);
    EXPECT_FALSE(controller().context()->hasChanges()) << "saved";
}

// A large file is read while the window takes input; a Return meanwhile
// neither imports nor skips it.
TEST_F(CSVOptionsTest, ALargeFileIsReadWhileTheWindowTakesInput)
{
    // Some 1.2 MB: what is read at once is a megabyte at most.
    QByteArray csv = "Title,Abbreviation,Text\n";
    for (int i = 0; i < 2'000; ++i)
        csv += "Title " + QByteArray::number(i) + ",abbr" + QByteArray::number(i) + ',' + QByteArray(600, 't') + '\n';
    const QString path = rootPath() + QStringLiteral("/large.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(csv);
    file.close();

    window().setImportedCSVURLs({QUrl::fromLocalFile(path)}, {nullptr, false, controller().context()});
    EXPECT_FALSE(window().headers()) << "read before the window took input";
    EXPECT_TRUE(window().message().isEmpty());
    window().confirmOptions();
    ASSERT_TRUE(waitUntil([this] { return window().headers().has_value(); }, 30'000));
    EXPECT_TRUE(window().message().isEmpty());
    EXPECT_EQ(window().importedCSVURLs().size(), 1) << "the file was still there to import";
    chooseColumns(0, 1, 2);
    qsizetype imported = 0;
    QObject::connect(&window(), &CsvOptionsDialog::snippetsImported,
                     [&imported](const QList<Snippet *> &snippets) { imported = snippets.size(); });
    window().confirmOptions();
    ASSERT_TRUE(waitUntil([&imported] { return imported > 0; }, 60'000));
    EXPECT_EQ(imported, 2'000);
    EXPECT_EQ(controller().allSnippets().size(), 2'000);
}

// Every import stores what a snippet made here has: a type, a case rule, a
// script flag, a use count and, for a row without text, an empty text.
TEST_F(CSVOptionsTest, ImportedSnippetsAreStoredWithTheValuesOfANewSnippet)
{
    start({QStringLiteral("Greetings.csv")});
    chooseColumns(0, 1, 2);
    window().confirmOptions();
    import({fixtureUrl(QStringLiteral("Sample.textexpander")), fixtureUrl(QStringLiteral("HalfGood.plist")),
            fixtureUrl(QStringLiteral("group_exports.textexpanderbackup"))});
    ASSERT_TRUE(controller().save());
    PersistenceController::resetForTesting();

    SqliteDatabase db;
    ASSERT_TRUE(db.open(storeFile()));
    EXPECT_GE(db.integerScalar(QStringLiteral("SELECT count(*) FROM Snippet;")).value_or(0), 8);
    EXPECT_EQ(db.integerScalar(QStringLiteral(
                  "SELECT count(*) FROM Snippet WHERE formatted IS NULL OR caseSensitivityType IS NULL OR "
                  "executesAsJavaScript IS NULL OR useCount IS NULL OR (plainText IS NULL AND text IS NULL);")),
              0);
    // A row with an empty text is stored with a new snippet's text, as it is made.
    EXPECT_EQ(db.integerScalar(QStringLiteral("SELECT count(*) FROM Snippet WHERE title = 'Short' AND "
                                              "plainText = 'New Text' AND useCount = 0;")),
              1);
}

// Importing logs a refused abbreviation; the user's words (title,
// abbreviation, text) only in debug mode, and the text never.
TEST_F(CSVOptionsTest, AnImportKeepsTheUsersWordsOutOfTheLog)
{
    auto *taken = controller().context()->insertNewObject<Snippet>();
    taken->setAbbreviation(QStringLiteral(";taken"));
    ASSERT_TRUE(controller().save());
    const QString path = rootPath() + QStringLiteral("/Private.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Title,Abbreviation,Text\nConfidential title,;taken,confidential words\n");
    file.close();

    for (const bool debugMode : {false, true}) {
        SCOPED_TRACE(debugMode);
        CapturedLog log(debugMode);
        window().setImportedCSVURLs({QUrl::fromLocalFile(path)}, {nullptr, false, controller().context()});
        chooseColumns(0, 1, 2);
        window().confirmOptions();
        const QString text = log.text();
        EXPECT_TRUE(text.contains(QStringLiteral(" is being ignored, because it is not valid."))) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Abbreviation ;taken is being ignored")), debugMode)
            << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Importing... Confidential title")), debugMode) << text.toStdString();
        EXPECT_THAT(log.linesHolding({QStringLiteral("confidential words")}), ::testing::IsEmpty());
        if (!debugMode) {
            EXPECT_THAT(log.linesHolding({QStringLiteral(";taken"), QStringLiteral("Confidential")}),
                        ::testing::IsEmpty());
        }
    }
}

TEST_F(CSVOptionsTest, WithoutHeaderTheFirstLineIsTheFirstRecord)
{
    start({QStringLiteral("Greetings.csv")});
    window().hasHeaderCheckbox()->setChecked(false);
    chooseColumns(0, -3, -3);
    window().confirmOptions();
    const QList<Snippet *> all = controller().allSnippets();
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all.first()->title(), QStringLiteral("Title"));
}

TEST_F(CSVOptionsTest, SeveralFilesAreConfirmedInTurnIntoTheTargetTakenAtTheStart)
{
    Category *folder = controller().fetchOrCreateCategory(QStringLiteral("title"), true, QStringLiteral("CSV"));
    start({QStringLiteral("Greetings.csv"), QStringLiteral("Latin1.csv"), QStringLiteral("Bom.csv")}, folder);
    chooseColumns(0, 1, 2);
    window().confirmOptions();
    EXPECT_TRUE(controller().allSnippets().isEmpty()) << "nothing before the last file";
    // Another import meanwhile must not move these records.
    SnippetImporter::shared().importSnippets(nullptr, {}, false, controller().context());
    EXPECT_TRUE(window().message().contains(QStringLiteral("UTF-8")));
    window().confirmOptions(); // skips the undecodable file
    ASSERT_TRUE(window().headers());
    EXPECT_EQ(window().headers()->first(), QStringLiteral("Name;Key")) << "the byte-order mark is gone";
    window().seperatorSegmentedControl()->button(1)->click();
    EXPECT_EQ(*window().headers(), (QStringList{QStringLiteral("Name"), QStringLiteral("Key")}));
    chooseColumns(0, 1, -3);
    window().confirmOptions();
    const QList<Snippet *> all = controller().allSnippets();
    ASSERT_EQ(all.size(), 4);
    for (Snippet *snippet : all)
        EXPECT_EQ(snippet->category(), folder);
    EXPECT_TRUE(withAbbreviation(QStringLiteral("cafe")));
}

// A large import leaves the windows taking input: its rows become snippets in
// slices from the event loop, and typing reaches a field before the last row
// is made. A snippet deleted meanwhile is not among the imported ones.
TEST_F(CSVOptionsTest, WindowsTakeInputWhileALargeImportRuns)
{
    constexpr int rows = 1000;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Large.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Title,Abbreviation,Text\n");
    for (int i = 0; i < rows; ++i)
        file.write(QStringLiteral("Title %1,abbr%1,Text %1\n").arg(i).toUtf8());
    file.close();
    SnippetImporter &importer = SnippetImporter::shared();
    importer.setSliceTimeForTesting(0);
    window().setImportedCSVURLs({QUrl::fromLocalFile(path)}, {nullptr, false, controller().context()});
    chooseColumns(0, 1, 2);
    QLineEdit field;
    field.show();
    QString typedDuringImport;
    QList<Snippet *> imported;
    QEventLoop untilImported;
    QObject::connect(&window(), &CsvOptionsDialog::snippetsImported, [&](const QList<Snippet *> &snippets) {
        imported = snippets;
        untilImported.quit();
    });
    // Typing and a deletion, in the event loop's first turn after the confirmation.
    QString deletedAbbreviation;
    QTimer::singleShot(0, &field, [&] {
        QTest::keyClicks(&field, QStringLiteral("abc"));
        if (importer.isImporting())
            typedDuringImport = field.text();
        Snippet *deleted = controller().allSnippets().value(0);
        ASSERT_TRUE(deleted);
        deletedAbbreviation = deleted->abbreviation();
        controller().context()->deleteObject(deleted);
    });
    window().confirmOptions();
    ASSERT_TRUE(importer.isImporting()) << "the import goes on from the event loop";
    EXPECT_LT(controller().allSnippets().size(), rows);
    untilImported.exec();
    EXPECT_EQ(typedDuringImport, QStringLiteral("abc"));
    EXPECT_FALSE(importer.isImporting());
    EXPECT_EQ(imported.size(), rows - 1);
    // Its memory may hold a later snippet by now: it is known by its abbreviation.
    for (Snippet *snippet : imported)
        EXPECT_NE(snippet->abbreviation(), deletedAbbreviation);
    EXPECT_EQ(controller().allSnippets().size(), rows - 1);
    EXPECT_EQ(NavigationModel::shared().selectedSnippets().size(), rows - 1);
    EXPECT_FALSE(controller().context()->hasChanges()) << "saved";
}

// A large property list goes on from the event loop as the CSV rows do:
// typing reaches a field before the last record is made, the caller gets
// the snippets once all are made, and an import asked for meanwhile follows.
TEST_F(CSVOptionsTest, WindowsTakeInputWhileALargeFileImportRuns)
{
    constexpr int records = 1000;
    QVariantList list;
    for (int i = 0; i < records; ++i) {
        list << QVariantMap{{QStringLiteral("title"), QStringLiteral("Title %1").arg(i)},
                            {QStringLiteral("abbreviation"), QStringLiteral("abbr%1").arg(i)},
                            {QStringLiteral("plainText"), QStringLiteral("Text %1").arg(i)}};
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Large.plist"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(PropertyList::toXml(list));
    file.close();
    const QString onePath = folder.filePath(QStringLiteral("One.plist"));
    QFile one(onePath);
    ASSERT_TRUE(one.open(QIODevice::WriteOnly));
    one.write(PropertyList::toXml(list.mid(0, 1)));
    one.close();
    SnippetImporter &importer = SnippetImporter::shared();
    importer.setSliceTimeForTesting(0);
    QLineEdit field;
    field.show();
    QString typedDuringImport;
    QTimer::singleShot(0, &field, [&] {
        QTest::keyClicks(&field, QStringLiteral("abc"));
        if (importer.isImporting())
            typedDuringImport = field.text();
    });
    QList<Snippet *> imported;
    QList<Snippet *> importedAfter;
    importer.importSnippets(nullptr, {QUrl::fromLocalFile(path)}, false, controller().context(),
                            [&](const QList<Snippet *> &snippets) { imported = snippets; });
    ASSERT_TRUE(importer.isImporting()) << "the import goes on from the event loop";
    EXPECT_LT(controller().allSnippets().size(), records);
    importer.importSnippets(nullptr, {QUrl::fromLocalFile(onePath)}, false, controller().context(),
                            [&](const QList<Snippet *> &snippets) { importedAfter = snippets; });
    EXPECT_TRUE(importedAfter.isEmpty()) << "the second import waits for the first";
    QEventLoop untilImported;
    QObject::connect(&importer, &SnippetImporter::importFinished, &untilImported, [&] {
        if (!importer.isImporting())
            untilImported.quit();
    });
    untilImported.exec();
    EXPECT_EQ(typedDuringImport, QStringLiteral("abc"));
    EXPECT_EQ(imported.size(), records);
    EXPECT_EQ(importedAfter.size(), 1);
    EXPECT_EQ(controller().allSnippets().size(), records + 1);
    EXPECT_FALSE(controller().context()->hasChanges()) << "saved";
}

TEST_F(CSVOptionsTest, NothingToImportAndCancelCreateNothing)
{
    start({QStringLiteral("Empty.csv")});
    EXPECT_TRUE(window().message().contains(QStringLiteral("nothing to import")));
    EXPECT_FALSE(window().headers());
    window().confirmOptions();
    start({QStringLiteral("Greetings.csv")});
    chooseColumns(0, 1, 2);
    window().cancel();
    EXPECT_TRUE(controller().allSnippets().isEmpty());
}

// A file larger than any snippet collection is named and not read at all.
TEST_F(CSVOptionsTest, FileLargerThanTheLimitIsRefusedWithItsReason)
{
    const QString path = rootPath() + QStringLiteral("/big.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Title\n");
    // Sparse: it takes no room on the disk.
    ASSERT_TRUE(file.resize(CSVParser::maxFileBytes + 1));
    file.close();
    window().setImportedCSVURLs({QUrl::fromLocalFile(path)}, {nullptr, false, controller().context()});
    EXPECT_EQ(window().message(),
              QStringLiteral("“big.csv” is larger than 64 MB and can't be imported. Split it into smaller files and "
                             "import them one by one."));
    EXPECT_FALSE(window().headers());
    window().confirmOptions();
    EXPECT_TRUE(controller().allSnippets().isEmpty());
}

// Pictures handed to the application become image snippets, and the editor
// opens where they are listed whatever was selected before.
TEST_F(CSVOptionsTest, PictureSnippetsOpenTheEditorOnThePictures)
{
    // No real delay between changes of selection in a test.
    NavigationModel::shared().setClockForTesting([clock = qint64(0)]() mutable { return clock += 1000; });
    NavigationModel::shared().setCategorySelectionStored(std::nullopt);
    Snippet *picture = controller().newSnippet(nullptr, CategoryType::Image);
    TransferImportHandler handler(nullptr);
    handler.showPictureSnippets({picture}, {});
    EXPECT_TRUE(NavigationModel::shared().openEditorWindow());
    EXPECT_EQ(NavigationModel::shared().categorySelection(), CategorySelection::ofType(CategoryType::Image));
}

// The files left out of an import are named once its sheet is closed, not
// while it asks where the others go, with the kinds that can be imported.
TEST_F(CSVOptionsTest, FilesLeftOutAreNamedOnceTheImportSheetIsClosed)
{
    ImportWindow sheet;
    TransferImportHandler handler([&sheet] { return &sheet; });
    ASSERT_TRUE(handler.showImportWindow({QUrl::fromLocalFile(rootPath() + QStringLiteral("/a.plist"))}, false, {}));
    ASSERT_TRUE(sheet.isVisible());
    handler.showPictureSnippets({}, {QStringLiteral("“D.PLIST” is of a kind that can't be imported.")});
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty()) << "named before the sheet was answered";
    sheet.cancelImport();
    ASSERT_TRUE(waitUntil([this] { return !messages.isEmpty(); }));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("“D.PLIST”"))) << messages.first().toStdString();
    EXPECT_TRUE(messages.first().contains(PersistenceController::importableKinds())) << messages.first().toStdString();
}

// Files opened with the application, some of a kind it can't import and one
// it can't read: once the import the sheet started is over, one message
// names every file left out and why, with the kinds that can be imported.
TEST_F(CSVOptionsTest, OneMessageNamesEveryFileLeftOutOfAnImport)
{
    ImportWindow sheet;
    ServiceRegistry::install<SnippetImportHandler>(
        std::make_shared<TransferImportHandler>([&sheet] { return &sheet; }));
    QStringList paths;
    for (const char *name : {"a.plist", "D.PLIST", "base.yml", "x.thx.json"})
        paths << writeFile(QLatin1String(name), "title: words\n");

    controller().importFiles(paths, false);
    ASSERT_TRUE(waitUntil([&sheet] { return sheet.isVisible(); }));
    EXPECT_TRUE(messages.isEmpty()) << "named before the sheet was answered";
    sheet.confirmImport();
    waitUntilImported();
    ASSERT_TRUE(waitUntil([this] { return !messages.isEmpty(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), 1) << messages.join(QStringLiteral("\n---\n")).toStdString();
    for (const char *name : {"“a.plist”", "“D.PLIST”", "“base.yml”", "“x.thx.json”"})
        EXPECT_TRUE(messages.first().contains(QString::fromUtf8(name))) << name << "\n" << messages.first().toStdString();
    EXPECT_TRUE(messages.first().contains(PersistenceController::importableKinds())) << messages.first().toStdString();
}

TEST(CSVOptions, LongHeadersAreShortenedInThePopUps)
{
    EXPECT_EQ(CsvOptionsDialog::columnTitle(QString(20, u'a')), QString(20, u'a'));
    EXPECT_EQ(CsvOptionsDialog::columnTitle(QString(21, u'a')), QString(20, u'a') + QStringLiteral("..."));
}

class ImportSheetTest : public CSVOptionsTest
{};

TEST_F(ImportSheetTest, PopUpListsSectionsAndPreselectsTheMainWindowsFolder)
{
    Category *work = controller().fetchOrCreateCategory(QStringLiteral("title"), true, QStringLiteral("Work"));
    controller().fetchOrCreateCategory(QStringLiteral("title"), true, QStringLiteral("Home"));
    NavigationModel::shared().setCategorySelectionStored(CategorySelection::ofFolder(work));
    ImportWindow sheet;
    sheet.fillCategoryPopUp();
    QComboBox *popUp = sheet.categoryPopUpButton();
    QStringList items;
    for (int i = 0; i < popUp->count(); ++i)
        items << (popUp->itemData(i, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator")
                      ? QStringLiteral("-")
                      : popUp->itemText(i));
    const QStringList folders = items.mid(items.indexOf(QStringLiteral("Folders")) + 2);
    EXPECT_EQ(items.first(), QStringLiteral("All Snippets"));
    // A fresh store has no All Snippets row, so the Folders section follows at once.
    EXPECT_EQ(items.mid(1, 4),
              (QStringList{QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("Folders"), QStringLiteral("-")}));
    EXPECT_TRUE(folders.contains(QStringLiteral("Work")) && folders.contains(QStringLiteral("Home")));
    EXPECT_EQ(popUp->currentText(), QStringLiteral("Work"));
    auto *model = qobject_cast<QStandardItemModel *>(popUp->model());
    EXPECT_FALSE(model->item(items.indexOf(QStringLiteral("Folders")))->isEnabled());
}

TEST_F(ImportSheetTest, ConfirmImportsIntoTheChosenFolderAndSelectsIt)
{
    Category *work = controller().fetchOrCreateCategory(QStringLiteral("title"), true, QStringLiteral("Work"));
    NavigationModel::shared().setCategorySelectionStored(CategorySelection::ofFolder(work));
    ImportWindow sheet;
    sheet.setImportURLs(QList<QUrl>{fixtureUrl(QStringLiteral("Clippings.typeit4me"))});
    sheet.show();
    sheet.confirmImport();
    EXPECT_FALSE(sheet.isVisible());
    ASSERT_EQ(controller().allSnippets().size(), 3);
    EXPECT_EQ(withAbbreviation(QStringLiteral("tyvm"))->category(), work);
    EXPECT_EQ(NavigationModel::shared().selectedSnippets().size(), 3);
}

// A home without a Documents folder: the import chooser opens at home with no
// file name typed in, not at a folder name posing as the file to open.
TEST_F(CSVOptionsTest, TheImportChooserOpensInAFolderThatExists)
{
    ASSERT_FALSE(QFileInfo::exists(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    QString folder;
    QString typedName = QStringLiteral("(chooser not shown)");
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        folder = dialog->directory().absolutePath();
        typedName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        dialog->reject();
    });
    ImportCommand::Choice choice;
    EXPECT_FALSE(ImportCommand::choose(nullptr, choice));
    EXPECT_EQ(folder, QDir::homePath());
    EXPECT_EQ(typedName, QString());
}

} // namespace
