/*
 * Tests exporting snippets to files, printing them, and dragging them out. The pure helpers come
 * first: CSV and plain-text records from SnippetTextExports, and SnippetPDFExporter's paging and
 * drawing, checked by counting page objects and by reading words back with pdftotext.
 * ExportControllerTest then drives exports through MainExportMenu and the shared ExportController.
 * Its choosers point at a temporary folder, and reported failures are collected. A per-step hook
 * on SnippetExportJob and a semaphore hold the worker at a chosen step, so progress and Cancel can
 * be checked mid-export. Last, SnippetTransferTest checks the data a drag offers.
 */
#include "TransferTestSupport.h"
#include "richtext/TextAttachment.h"
#include "shell/NavigationModel.h"
#include "store/SettingsController.h"
#include "store/SettingsEnums.h"
#include "store/SnippetFileEncoder.h"
#include "transfer/ExportController.h"
#include "transfer/ImportProgressDialog.h"
#include "transfer/MainExportMenu.h"
#include "transfer/PropertyList.h"
#include "transfer/SnippetExportJob.h"
#include "transfer/SnippetPDFExporter.h"
#include "transfer/SnippetTextExports.h"
#include "transfer/SnippetTransfer.h"
#include "transfer/TransferActions.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryDir>

namespace {

struct CsvCase {
    const char *name;
    SnippetTextExport snippet;
    // The export always writes a fixed header line first, so only the record is compared.
    QString record; // the second line onwards
};

class CsvExport : public ::testing::TestWithParam<CsvCase>
{};

TEST_P(CsvExport, QuotesOnlyWhatWouldBreakTheRecord)
{
    const QString text = SnippetTextExports::csvText(GetParam().snippet);
    // Fields are separated by tabs. A field is quoted only when it holds a quote, a tab or a line
    // break, so "Hello, you" stays bare. Quotes inside a field are doubled.
    EXPECT_EQ(text, QStringLiteral("Title\tAbbreviation\tText\n") + GetParam().record);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CsvExport,
    ::testing::Values(CsvCase{"SingleLineIsWrittenAsItIs",
                              {QStringLiteral("Hi"), QStringLiteral("hi"), QStringLiteral("Hello, you")},
                              QStringLiteral("Hi\thi\tHello, you")},
                      CsvCase{"NoAbbreviationGivesTwoTabs",
                              {QStringLiteral("Hi"), QString(), QStringLiteral("x")},
                              QStringLiteral("Hi\t\tx")},
                      CsvCase{"LinesTabsAndQuotesAreQuoted",
                              {QStringLiteral("say \"hi\""), QStringLiteral("a\tb"), QStringLiteral("one\ntwo")},
                              QStringLiteral("\"say \"\"hi\"\"\"\t\"a\tb\"\t\"one\ntwo\"")}),
    [](const ::testing::TestParamInfo<CsvCase> &testCase) { return std::string(testCase.param.name); });

TEST(PlainTextExport, ThreeLabelledLines)
{
    // Each field gets its label on its own line. The text is not quoted even across lines, and an
    // empty abbreviation leaves "Abbreviation: " with its trailing space.
    EXPECT_EQ(SnippetTextExports::plainText({QStringLiteral("T"), QString(), QStringLiteral("a\nb")}),
              QStringLiteral("Title: T\nAbbreviation: \nText: a\nb"));
}

// 842 points is an A4 page's height, which holds 31 rows.
TEST(PDFExport, PagesFollowTheRowCount)
{
    const auto pages = [](qsizetype rows) { return SnippetPDFExporter::pageCount(rows, 842); };
    EXPECT_EQ(SnippetPDFExporter::rowsPerPage(842), 31);
    // pageCount rounds rows / 31 up, with at least one page: 0→1, 31→1, 32→2, 62→2, 63→3.
    EXPECT_EQ(pages(0), 1);
    EXPECT_EQ(pages(31), 1);
    EXPECT_EQ(pages(32), 2);
    EXPECT_EQ(pages(62), 2);
    EXPECT_EQ(pages(63), 3);
}

int pdfPageCount(const QByteArray &pdf)
{
    // "/Type /Page" marks one page object; requiring a character other than 's' after it leaves
    // out the "/Pages" tree node. fromLatin1 maps each byte to one character, so binary streams
    // cannot break the scan.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(pdf).count(page));
}

// One word of a PDF page as pdftotext reads it back, in points.
struct PrintedWord {
    QString text;
    QRectF box;
};

QList<PrintedWord> printedWords(const QString &pdf)
{
    QProcess reader;
    // -bbox writes an HTML page of words with their boxes, and "-" sends it to standard output.
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // A reader that does not start, runs past 60 s or exits nonzero gives no words, so the
    // caller's first assertion fails instead of the test hanging.
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(reader.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PrintedWord> words;
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        // Captures 1 to 4 are xMin, yMin, xMax, yMax in points with y growing down the page;
        // capture 5 is the word.
        words.append({found.captured(5),
                      QRectF(QPointF(found.captured(1).toDouble(), found.captured(2).toDouble()),
                             QPointF(found.captured(3).toDouble(), found.captured(4).toDouble()))});
    }
    return words;
}

// A printer of high resolution (Print to File in the print dialog) prints
// the list as the PDF export draws it: its words, in their sizes, in place.
TEST(PDFExport, PrintingGivesTheListReadableAtItsSizes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("printed.pdf"));
    // The same printer setup a user gets from printing to a file.
    QPrinter printer(QPrinter::HighResolution);
    SnippetPDFExporter::preparePrinter(printer, QStringLiteral("Snippets"));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    const QList<SnippetPDFExporter::Row> rows{{QStringLiteral("Greeting"), QStringLiteral("gr")},
                                              {QStringLiteral("Address"), QStringLiteral("adr")}};
    ASSERT_TRUE(SnippetPDFExporter::render(printer, rows, QStringLiteral("Snippets"), SnippetPDFExporter::a4PageSize));

    const QList<PrintedWord> words = printedWords(path);
    QStringList texts;
    for (const PrintedWord &word : words)
        texts << word.text;
    // Reading order: the header, each row's title then abbreviation, and the footer "Page 1 of 1"
    // as four words.
    ASSERT_EQ(texts,
              (QStringList{QStringLiteral("Snippets"), QStringLiteral("Greeting"), QStringLiteral("gr"),
                           QStringLiteral("Address"), QStringLiteral("adr"), QStringLiteral("Page"),
                           QStringLiteral("1"), QStringLiteral("of"), QStringLiteral("1")}));
    const auto at = [&](int index) { return words.at(index).box; };
    // Heights are the fonts' line heights: about 1.2 times their sizes.
    EXPECT_NEAR(at(0).height(), 18 * 1.2, 6) << "the 18-point header";
    EXPECT_NEAR(at(1).height(), 12 * 1.2, 4) << "a 12-point row";
    EXPECT_NEAR(at(5).height(), 10 * 1.2, 4) << "the 10-point footer";
    // Header and rows start at a 40-point left margin.
    EXPECT_NEAR(at(0).left(), 40, 3);
    EXPECT_NEAR(at(1).left(), 40, 3);
    // Index 3 is the second row's title, so the gap between the two titles' tops is one row step.
    EXPECT_NEAR(at(3).top() - at(1).top(), 22, 2) << "one row step";
    EXPECT_LT(at(1).right(), at(2).left()) << "the abbreviation follows its title";
    // The footer sits in the bottom 60 points of the 842-point page.
    EXPECT_GT(at(5).top(), 842 - 60);
}

TEST(PDFExport, EmptyListStillHasItsHeaderPageAndManyRowsManyPages)
{
    QString error;
    const std::optional<QByteArray> empty
        = SnippetPDFExporter::renderPDF({}, QStringLiteral("Snippets"), SnippetPDFExporter::a4PageSize, &error);
    ASSERT_TRUE(empty) << error.toStdString();
    EXPECT_TRUE(empty->startsWith("%PDF"));
    // With no rows the document still has its header page.
    EXPECT_EQ(pdfPageCount(*empty), 1);
    // 63 rows at 31 a page fill two pages and start a third.
    QList<SnippetPDFExporter::Row> rows(63, {QStringLiteral("Title"), QStringLiteral("abbr")});
    const std::optional<QByteArray> three
        = SnippetPDFExporter::renderPDF(rows, QStringLiteral("Snippets"), SnippetPDFExporter::a4PageSize, &error);
    ASSERT_TRUE(three);
    EXPECT_EQ(pdfPageCount(*three), 3);
}

class ExportControllerTest : public TransferTest
{
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        ExportController::resetForTesting();
        NavigationModel::resetForTesting();
        ASSERT_TRUE(target.isValid());
        // The folder chooser answers the temporary folder. The file chooser records the name it is
        // offered and answers that name plus ".pdf" in the same folder, so PDF exports land there
        // too.
        ExportController::shared().setChoosers([this](QWidget *) { return target.path(); },
                                               [this](QWidget *, const QString &name) {
                                                   suggestedName = name;
                                                   return target.filePath(name + QStringLiteral(".pdf"));
                                               });
        // Every failure message is kept, so tests can require none or exactly one.
        ExportController::shared().setFailureReporter([this](const QString &message) { failures << message; });
    }
    void TearDown() override
    {
        // A held export goes on, and ends with the controller.
        held.release(1000);
        ExportController::resetForTesting();
        // Clears the hook so the next test's worker is not held.
        SnippetExportJob::setBeforeEachStepForTesting({});
        NavigationModel::resetForTesting();
        TransferTest::TearDown();
    }
    // The export's worker waits before step `index` until `held` is released.
    void holdExportAt(int index)
    {
        // The hook runs before each step on the worker thread. Only the step equal to index
        // blocks, taking one permit of held.
        SnippetExportJob::setBeforeEachStepForTesting([this, index](int step) {
            if (step == index)
                held.acquire();
        });
    }
    static QProgressBar *progressBar()
    {
        return ExportController::shared().exportProgressDialog()->progressIndicator();
    }
    // Plain file names, sorted by name, so comparisons do not depend on the order files were
    // written.
    QStringList exported() const { return QDir(target.path()).entryList(QDir::Files, QDir::Name); }
    void exportAndWait(const MainExportMenu::Scope &scope, const QString &type)
    {
        MainExportMenu menu(NavigationModel::shared());
        menu.exportScope(scope, type);
        // Written off the main thread: a big snippet file takes a while.
        ASSERT_TRUE(waitUntil([] { return !ExportController::shared().isExportingSnippets(); }, 60000));
    }

    QTemporaryDir target;
    QString suggestedName;
    QStringList failures;
    QSemaphore held;
};

// Two "Same" titles and one of only non-ASCII letters.
TEST_F(ExportControllerTest, EqualAndEmptyTitlesGiveDistinctFiles)
{
    for (const QString &title : {QStringLiteral("Same"), QStringLiteral("Same"), QStringLiteral("Ünï")}) {
        Snippet *snippet = makeSnippet(QString(), 0, QStringLiteral("text"));
        snippet->applyTitle(title);
    }
    MainExportMenu::Scope all;
    all.title = QStringLiteral("All Snippets");
    all.titleNamesPDF = true;
    exportAndWait(all, ExportController::csvType);
    // The second equal title gets " 2". Letters outside ASCII are dropped from the name. The list
    // is in QDir's name order.
    EXPECT_EQ(exported(),
              (QStringList{QStringLiteral("Same 2.csv"), QStringLiteral("Same.csv"), QStringLiteral("n.csv")}));
    EXPECT_TRUE(failures.isEmpty());
    // The controller forgets its list of snippets once the export ends.
    EXPECT_TRUE(ExportController::shared().snippetsToExport().isEmpty());
}

// Snippets are read in the order the store keeps them but written in the
// list's: of two with the same title, the first in the list gets the plain name.
TEST_F(ExportControllerTest, EqualTitlesAreNamedInTheListsOrder)
{
    makeSnippet(QStringLiteral("b"), 0, QStringLiteral("stored first"))->applyTitle(QStringLiteral("Same"));
    makeSnippet(QStringLiteral("a"), 0, QStringLiteral("stored second"))->applyTitle(QStringLiteral("Same"));
    // Snippet "b" is stored before "a". Sorting by abbreviation ascending puts "a" first in the
    // list, so the one stored second gets the plain name.
    controller().save();
    SettingsController &settings = SettingsController::shared();
    const SnippetSortOption sortBefore = settings.snippetsSortOption();
    const bool ascendingBefore = settings.ascendingSnippetSortation();
    settings.setSnippetsSortOption(SnippetSortOption::abbreviation);
    settings.setAscendingSnippetSortation(true);
    exportAndWait(MainExportMenu::Scope(), ExportController::plainTextType);
    // The previous sort is put back so later tests see the list as before.
    settings.setSnippetsSortOption(sortBefore);
    settings.setAscendingSnippetSortation(ascendingBefore);
    const auto textOf = [this](const QString &name) {
        QFile file(target.filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    EXPECT_TRUE(textOf(QStringLiteral("Same.txt")).endsWith(QStringLiteral("stored second")));
    EXPECT_TRUE(textOf(QStringLiteral("Same 2.txt")).endsWith(QStringLiteral("stored first")));
}

TEST_F(ExportControllerTest, UntitledWhenNothingOfTheTitleIsLeft)
{
    // taken holds the names given so far in one export; it is shared by both calls.
    QSet<QString> taken;
    // Every character of "éü." is dropped, leaving nothing, so the name falls back to Untitled.
    EXPECT_EQ(QFileInfo(SnippetTextExports::uniqueFilePath(target.path(), QStringLiteral("éü."), QStringLiteral("txt"),
                                                           taken))
                  .fileName(),
              QStringLiteral("Untitled.txt"));
    EXPECT_EQ(QFileInfo(SnippetTextExports::uniqueFilePath(target.path(), QStringLiteral("???"), QStringLiteral("txt"),
                                                           taken))
                  .fileName(),
              QStringLiteral("Untitled 2.txt"));
}

TEST_F(ExportControllerTest, OwnFilesAndCsvReimportToTheSameCollection)
{
    // The text holds a quote, a tab and a line break. The second argument of makeSnippet comes
    // back below as the case setting.
    Snippet *first = makeSnippet(QStringLiteral("sig"), 2, QStringLiteral("Kind regards,\n\"Ada\"\tL."));
    first->applyTitle(QStringLiteral("Signature"));
    Snippet *second = makeSnippet(QStringLiteral("addr"), 1, QStringLiteral("12 Harbour Road"));
    second->applyTitle(QStringLiteral("Address"));
    controller().save();
    NavigationModel::shared().setSelectedSnippets({first, second});

    MainExportMenu::Scope selection;
    selection.isSelection = true;
    exportAndWait(selection, ExportController::ownFileType);
    const QStringList ownFiles = exported();
    ASSERT_EQ(ownFiles,
              (QStringList{QStringLiteral("Address.zorvanscrivel"), QStringLiteral("Signature.zorvanscrivel")}));

    // Empty the collection, then bring everything back from the files.
    controller().context()->deleteObject(first);
    controller().context()->deleteObject(second);
    controller().save();
    QList<QUrl> urls;
    for (const QString &name : ownFiles)
        urls << QUrl::fromLocalFile(target.filePath(name));
    import(urls);
    Snippet *signature = withAbbreviation(QStringLiteral("sig"));
    ASSERT_TRUE(signature);
    EXPECT_EQ(signature->title(), QStringLiteral("Signature"));
    EXPECT_EQ(signature->plainText(), QStringLiteral("Kind regards,\n\"Ada\"\tL."));
    // Case setting 2 returns as AdaptSnippettoCaseOfAbbreviation, and 1 below as IgnoreCase.
    EXPECT_EQ(signature->caseSensitivityType(), CaseSensitivityType::AdaptSnippettoCaseOfAbbreviation);
    EXPECT_EQ(withAbbreviation(QStringLiteral("addr"))->caseSensitivityType(), CaseSensitivityType::IgnoreCase);
}

// Every snippet file the export writes is one an import reads back: a
// snippet whose file would go past the import's size cap is left out, saying
// so, and the others are written.
TEST_F(ExportControllerTest, OwnFilesAreOnlyThoseAnImportReadsBack)
{
    Snippet *small = makeSnippet(QStringLiteral("sm"), 0, QStringLiteral("Small"));
    small->applyTitle(QStringLiteral("Small"));
    Snippet *big = makeSnippet(QString());
    big->setType(SnippetType::image);
    // A picture of 25 MB takes more than 32 MB in a snippet file.
    QByteArray picture(25 * 1024 * 1024, 'x');
    // Only the first eight bytes are set; the rest stays 'x', since only the size matters here.
    picture.replace(0, 8, QByteArray("\x89PNG\r\n\x1a\n", 8));
    big->addImage(picture, QString::fromLatin1(UniformType::png));
    // The picture is stored later, not inside addImage; wait until the snippet's text is larger
    // than the picture itself.
    ASSERT_TRUE(waitUntil([&] { return big->text() && big->text()->size() > picture.size(); }, 30000));
    NavigationModel::shared().setSelectedSnippets({small, big});

    MainExportMenu::Scope selection;
    selection.isSelection = true;
    exportAndWait(selection, ExportController::ownFileType);
    // Only the small snippet's file is written; the big one is left out rather than ending the
    // export.
    ASSERT_EQ(exported(), QStringList{QStringLiteral("Small.zorvanscrivel")});
    for (const QString &name : exported()) {
        QString error;
        // Each written file must load with PropertyList::load, the reader an import uses.
        EXPECT_TRUE(PropertyList::load(target.filePath(name), &error).has_value()) << error.toStdString();
    }
    ASSERT_EQ(failures.size(), 1);
    // The picture snippet's title counts its pictures, which it may not have counted yet.
    EXPECT_TRUE(failures.first().startsWith(QStringLiteral("“")));
    EXPECT_TRUE(failures.first().endsWith(QStringLiteral("” was not exported: its snippet file would be larger than "
                                                         "32 MB, more than an import reads back.")))
        << failures.first().toStdString();
}

TEST_F(ExportControllerTest, PdfIsNamedAfterTheScopeAndWritten)
{
    makeSnippet(QStringLiteral("a"));
    MainExportMenu::Scope plain;
    plain.category = CategoryType::Formatted;
    // The Formatted category with no formatted snippet in it, named after its sidebar title.
    plain.title = title(CategoryType::Formatted);
    plain.titleNamesPDF = true;
    exportAndWait(plain, ExportController::pdfType);
    // The PDF's suggested name is "Snippets", not the scope's title, and the file is written under
    // that name.
    EXPECT_EQ(suggestedName, QStringLiteral("Snippets"));
    ASSERT_EQ(exported(), QStringList{QStringLiteral("Snippets.pdf")});
    QFile pdf(target.filePath(QStringLiteral("Snippets.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray data = pdf.readAll();
    // The empty category gives a one-page PDF.
    EXPECT_EQ(pdfPageCount(data), 1) << "an empty category still gives a page";
    // The document built for the export is dropped once it is written.
    EXPECT_FALSE(ExportController::shared().pdfExportDocument().has_value());
}

TEST_F(ExportControllerTest, AFolderThatCannotBeWrittenIsReported)
{
    makeSnippet(QStringLiteral("a"));
    // A path under /proc cannot take new files; the PDF chooser is left empty since plain text
    // does not use it.
    ExportController::shared().setChoosers([](QWidget *) { return QStringLiteral("/proc/no-such-folder"); }, {});
    MainExportMenu::Scope all;
    exportAndWait(all, ExportController::plainTextType);
    ASSERT_EQ(failures.size(), 1);
    // The message starts with the file path that could not be written, inside curly quotes.
    EXPECT_TRUE(failures.first().startsWith(QStringLiteral("“/proc/no-such-folder/")))
        << failures.first().toStdString();
    EXPECT_FALSE(ExportController::shared().isExportingSnippets());
}

// The file an export wrote before, made from the snippet itself: its
// snippet file (a new "uuid" each time, left out) or text.
QByteArray formerExport(Snippet &snippet, const QString &type)
{
    if (type == ExportController::csvType)
        return SnippetTextExports::csvText(SnippetTextExport::of(snippet)).toUtf8();
    if (type == ExportController::plainTextType)
        return SnippetTextExports::plainText(SnippetTextExport::of(snippet)).toUtf8();
    QString error;
    // A snippet that fails to encode gives an empty array, which cannot equal a written file.
    return SnippetFileEncoder::encode(snippet, &error).value_or(QByteArray());
}

QByteArray withoutUuid(QByteArray file)
{
    // Each encoding of a snippet file gets a new uuid; the key, its string and the whitespace
    // between them are removed so two encodings compare equal.
    static const QRegularExpression uuid(QStringLiteral("<key>uuid</key>\\s*<string>[^<]*</string>"));
    return QString::fromUtf8(file).remove(uuid).toUtf8();
}

// A big export is written off the main thread: while it runs the event loop
// turns and the progress window counts the files written; the files are
// those the export wrote before, snippet by snippet. Before, the whole
// export ran in one step of the main thread, with no progress shown.
TEST_F(ExportControllerTest, FilesAreWrittenWhileTheWindowsTakeInputAndAreTheSameAsBefore)
{
    constexpr int count = 40;
    for (int i = 0; i < count; ++i) {
        // Case settings cycle through 0, 1 and 2.
        Snippet *snippet = makeSnippet(QStringLiteral("a%1").arg(i), i % 3, QStringLiteral("Text %1\n\"two\"").arg(i));
        // Titles are padded to two digits ("Snippet 07"), which are also the file names read back
        // below.
        snippet->applyTitle(QStringLiteral("Snippet %1").arg(i, 2, 10, QLatin1Char('0')));
        // Every fourth snippet, 10 of the 40, becomes formatted text with RTFD content.
        if (i % 4 == 0) {
            snippet->setType(SnippetType::formatted);
            snippet->setText(rtfdOfText(QStringLiteral("Formatted %1").arg(i)));
        }
    }
    controller().save();
    const QList<Snippet *> snippets = controller().allSnippets();
    for (const QString &type :
         {ExportController::ownFileType, ExportController::csvType, ExportController::plainTextType}) {
        SCOPED_TRACE(type.toStdString());
        // Each type starts from an empty folder so exported() counts only its own files.
        QDir(target.path()).removeRecursively();
        QDir().mkpath(target.path());
        // Held before step 20, the worker has written steps 0 to 19, so the bar should read 20 of
        // 40.
        holdExportAt(count / 2);
        MainExportMenu menu(NavigationModel::shared());
        MainExportMenu::Scope all;
        menu.exportScope(all, type);
        // Held half-way: the window shows how far it is, the export still runs.
        EXPECT_TRUE(waitUntil([] { return progressBar()->value() == count / 2; }));
        EXPECT_EQ(progressBar()->maximum(), count);
        EXPECT_TRUE(ExportController::shared().exportProgressWindow()->isVisible());
        EXPECT_TRUE(ExportController::shared().isExportingSnippets());
        // One permit lets the held worker go on.
        held.release();
        ASSERT_TRUE(waitUntil([] { return !ExportController::shared().isExportingSnippets(); }));
        EXPECT_FALSE(ExportController::shared().exportProgressWindow()->isVisible());
        EXPECT_TRUE(failures.isEmpty());
        ASSERT_EQ(exported().size(), count);
        for (Snippet *snippet : snippets) {
            const QString suffix = type == ExportController::ownFileType ? QStringLiteral("zorvanscrivel")
                : type == ExportController::csvType                      ? QStringLiteral("csv")
                                                                         : QStringLiteral("txt");
            // One file per snippet, named after its title with the type's suffix.
            QFile file(target.filePath(snippet->title() + u'.' + suffix));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            // Each file must match what SnippetFileEncoder or SnippetTextExports makes from the
            // snippet directly.
            EXPECT_EQ(withoutUuid(file.readAll()), withoutUuid(formerExport(*snippet, type)))
                << file.fileName().toStdString();
        }
    }
}

// Cancel stops an export after the file being written: every file left is
// whole, none half-written (no temporary file stays), and a cancelled PDF
// leaves no file at all.
TEST_F(ExportControllerTest, CancelStopsTheExportLeavingOnlyWholeFiles)
{
    for (int i = 0; i < 100; ++i)
        makeSnippet(QStringLiteral("c%1").arg(i), 0, QStringLiteral("text"))->applyTitle(QStringLiteral("T%1").arg(i));
    controller().save();
    const struct {
        QString type;
        int heldAt;
        int doneWhenHeld;
        int whole;
    } cases[] = {{ExportController::csvType, 10, 10, 10}, {ExportController::pdfType, 1, 31, 0}};
    for (const auto &exportCase : cases) {
        SCOPED_TRACE(exportCase.type.toStdString());
        QDir(target.path()).removeRecursively();
        QDir().mkpath(target.path());
        holdExportAt(exportCase.heldAt);
        MainExportMenu menu(NavigationModel::shared());
        MainExportMenu::Scope all;
        all.title = QStringLiteral("All Snippets");
        // The title is set so the PDF has a name from the chooser.
        menu.exportScope(all, exportCase.type);
        ASSERT_TRUE(waitUntil([&] { return progressBar()->value() == exportCase.doneWhenHeld; }));
        auto *buttons = ExportController::shared().exportProgressWindow()->findChild<QDialogButtonBox *>();
        ASSERT_TRUE(buttons);
        // Cancel is clicked while the worker waits; releasing it afterwards lets it see the cancel
        // once its current step ends.
        buttons->button(QDialogButtonBox::Cancel)->click();
        held.release();
        ASSERT_TRUE(waitUntil([] { return !ExportController::shared().isExportingSnippets(); }));
        // Hidden files are counted too, so a leftover temporary file would change the count.
        EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden).size(), exportCase.whole)
            << QDir(target.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
        EXPECT_TRUE(failures.isEmpty());
        EXPECT_FALSE(ExportController::shared().exportProgressWindow()->isVisible());
    }
}

// A big library is put in the list's order before its first file: Cancel
// then ends the export with no file written and nothing reported.
TEST_F(ExportControllerTest, CancelBeforeTheFirstFileWritesNothing)
{
    for (int i = 0; i < 20; ++i)
        makeSnippet(QStringLiteral("o%1").arg(i), 0, QStringLiteral("text"))->applyTitle(QStringLiteral("T%1").arg(i));
    controller().save();
    for (const QString &type : {ExportController::csvType, ExportController::pdfType}) {
        SCOPED_TRACE(type.toStdString());
        MainExportMenu menu(NavigationModel::shared());
        menu.exportScope(MainExportMenu::Scope(), type);
        // The turn that starts the export: its sort keys are read from the next.
        while (!ExportController::shared().isWriting())
            QCoreApplication::processEvents();
        auto *buttons = ExportController::shared().exportProgressWindow()->findChild<QDialogButtonBox *>();
        ASSERT_TRUE(buttons);
        buttons->button(QDialogButtonBox::Cancel)->click();
        ASSERT_TRUE(waitUntil([] { return !ExportController::shared().isExportingSnippets(); }));
        // Cancelled before any step, the export writes nothing, not even a PDF.
        EXPECT_TRUE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_TRUE(failures.isEmpty());
        EXPECT_FALSE(ExportController::shared().exportProgressWindow()->isVisible());
    }
}

TEST_F(ExportControllerTest, MenuListsSelectionCategoriesAndFolders)
{
    controller().fetchOrCreateCategory(QStringLiteral("title"), true, QStringLiteral("Work"));
    MainExportMenu menu(NavigationModel::shared());
    QStringList titles;
    for (QAction *action : menu.actions()) {
        // Separators have no text and are skipped.
        if (!action->text().isEmpty())
            titles << action->text();
    }
    // The "Export…" submenu comes first, then the fixed categories, then each folder, here "Work".
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Export…"), QStringLiteral("Categories"), QStringLiteral("All Snippets"),
                           QStringLiteral("Plain Text"), QStringLiteral("Formatted Text"), QStringLiteral("Images"),
                           QStringLiteral("Code"), QStringLiteral("Smart"), QStringLiteral("Trash"),
                           QStringLiteral("Folders"), QStringLiteral("Work")}));
    // "Export…" needs a selection, and none is made here.
    EXPECT_FALSE(menu.actions().first()->isEnabled()) << "nothing is selected";
    QStringList types;
    for (QAction *action : menu.actions().first()->menu()->actions())
        types << action->text();
    // Four file types; the own snippet file comes first and CSV second.
    EXPECT_EQ(types.size(), 4);
    EXPECT_EQ(types.first(), QStringLiteral("Zorvan Scrivel Snippet File"));
    EXPECT_EQ(types.at(1), QStringLiteral("Comma Separated Values (CSV)"));
}

// Print lists the sidebar's selection: nothing when nothing is selected.
TEST_F(ExportControllerTest, PrintListsTheSelectedCategoryAndNothingWithoutASelection)
{
    Category *work = controller().fetchOrCreateCategory(QStringLiteral("title"), true, QStringLiteral("Work"));
    Snippet *inside = makeSnippet(QStringLiteral("in"), 0, QStringLiteral("inside"));
    controller().moveSnippets({inside}, work);
    Snippet *outside = makeSnippet(QStringLiteral("out"), 0, QStringLiteral("outside"));
    controller().save();

    // No sidebar selection prints nothing.
    EXPECT_TRUE(TransferActions::snippetsToPrint(std::nullopt).isEmpty());
    // A folder prints only the snippets moved into it.
    EXPECT_EQ(TransferActions::snippetsToPrint(CategorySelection::ofFolder(work)), QList<Snippet *>{inside});
    const QList<Snippet *> all = TransferActions::snippetsToPrint(CategorySelection::ofType(CategoryType::AllSnippets));
    EXPECT_EQ(all.size(), 2);
    EXPECT_TRUE(all.contains(outside));
}

// Exports and Print take the snippets in the list's order: its sort setting,
// either way, snippets with equal keys as the store keeps them.
TEST_F(ExportControllerTest, SnippetsComeInTheListsOrder)
{
    // Abbreviations: b has "zz", while a and c share "yy", so the abbreviation sort cannot order a
    // and c.
    Snippet *b = makeSnippet(QStringLiteral("zz"), 0, QStringLiteral("b"));
    b->applyTitle(QStringLiteral("Beta"));
    Snippet *a = makeSnippet(QStringLiteral("yy"), 0, QStringLiteral("a"));
    a->applyTitle(QStringLiteral("Alpha"));
    Snippet *c = makeSnippet(QStringLiteral("yy"), 0, QStringLiteral("c"));
    c->applyTitle(QStringLiteral("Gamma"));
    controller().save();
    const QList<Snippet *> stored = controller().allSnippets();
    // Their tie falls back to the store's order, read here rather than assumed.
    const bool aFirst = stored.indexOf(a) < stored.indexOf(c);
    const QList<Snippet *> aAndC = aFirst ? QList<Snippet *>{a, c} : QList<Snippet *>{c, a};
    const struct {
        SnippetSortOption sort;
        bool ascending;
        QList<Snippet *> expected;
    } cases[] = {
        {SnippetSortOption::title, true, {a, b, c}},
        {SnippetSortOption::title, false, {c, b, a}},
        {SnippetSortOption::abbreviation, true, aAndC + QList<Snippet *>{b}},
        {SnippetSortOption::abbreviation, false, QList<Snippet *>{b} + aAndC},
    };
    // Sorting is read from the shared settings; the previous values are restored after the loop.
    SettingsController &settings = SettingsController::shared();
    const SnippetSortOption sortBefore = settings.snippetsSortOption();
    const bool ascendingBefore = settings.ascendingSnippetSortation();
    for (const auto &each : cases) {
        settings.setSnippetsSortOption(each.sort);
        settings.setAscendingSnippetSortation(each.ascending);
        EXPECT_EQ(TransferActions::snippetsToPrint(CategorySelection::ofType(CategoryType::AllSnippets)), each.expected)
            << int(each.sort) << each.ascending;
    }
    settings.setSnippetsSortOption(sortBefore);
    settings.setAscendingSnippetSortation(ascendingBefore);
}

// A sidebar row's "Export…" submenu exports that folder alone.
TEST_F(ExportControllerTest, AFolderRowsSubmenuExportsThatFolderOnly)
{
    Category *work = controller().fetchOrCreateCategory(QStringLiteral("title"), true, QStringLiteral("Work"));
    Snippet *inside = makeSnippet(QStringLiteral("in"), 0, QStringLiteral("inside"));
    inside->applyTitle(QStringLiteral("Inside"));
    controller().moveSnippets({inside}, work);
    makeSnippet(QStringLiteral("out"), 0, QStringLiteral("outside"))->applyTitle(QStringLiteral("Outside"));
    controller().save();

    QMenu rowMenu;
    MainExportMenu::Scope folder;
    folder.category = CategoryType::Folder;
    folder.title = work->title();
    folder.folder = work;
    folder.titleNamesPDF = true;
    // The submenu is added to a row's menu for the "Work" folder alone.
    QMenu *submenu = MainExportMenu::addExportSubmenu(&rowMenu, folder);
    EXPECT_EQ(submenu->title(), QStringLiteral("Export…"));
    // The same four file types as the main menu.
    ASSERT_EQ(submenu->actions().size(), 4);
    QAction *plainText = nullptr;
    for (QAction *action : submenu->actions()) {
        // The plain-text action is found by its display name.
        if (action->text() == ExportController::typeName(ExportController::plainTextType))
            plainText = action;
    }
    ASSERT_TRUE(plainText);
    plainText->trigger();
    ASSERT_TRUE(waitUntil([] { return !ExportController::shared().isExportingSnippets(); }));
    // Only the snippet inside the folder is exported.
    EXPECT_EQ(exported(), QStringList{QStringLiteral("Inside.txt")});
    EXPECT_TRUE(failures.isEmpty());
}

} // namespace

namespace {

class SnippetTransferTest : public TransferTest
{};

TEST_F(SnippetTransferTest, SnippetsOfferTheirFileFirstAndFoldersOnlyTheirUri)
{
    Snippet *snippet = makeSnippet(QStringLiteral("drag"), 0, QStringLiteral("dragged text"));
    // The '?' cannot go into a file name, so the drag's file is "Why now".
    snippet->applyTitle(QStringLiteral("Why? now"));
    Category *folder = controller().fetchOrCreateCategory(QStringLiteral("title"), true, QStringLiteral("F"));
    controller().save();
    // A snippet offers a file URL first, then its own type.
    EXPECT_EQ(SnippetTransfer::writableTypes(*snippet),
              (QStringList{SnippetTransfer::fileURLType, SnippetTransfer::snippetType}));
    // A folder offers only its object URI, and loadData gives nothing for any other type.
    EXPECT_EQ(SnippetTransfer::writableTypes(*folder), QStringList{SnippetTransfer::categoryType});
    EXPECT_EQ(SnippetTransfer::loadData(*folder, SnippetTransfer::categoryType), folder->objectURI().toUtf8());
    EXPECT_FALSE(SnippetTransfer::loadData(*folder, SnippetTransfer::snippetType));

    std::unique_ptr<QMimeData> drag(SnippetTransfer::mimeData({snippet}));
    ASSERT_EQ(drag->urls().size(), 1);
    const QString file = drag->urls().first().toLocalFile();
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("Why now.zorvanscrivel"));
    // The file is written before mimeData returns, so a drop target can read it at once.
    EXPECT_TRUE(QFileInfo::exists(file)) << "written before it is handed out";
    // The snippet type carries the object URI, as a folder's does.
    EXPECT_EQ(drag->data(SnippetTransfer::snippetType), snippet->objectURI().toUtf8());
}

} // namespace
