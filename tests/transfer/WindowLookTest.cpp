// The import sheet, the progress window and the CSV options window laid out
// in a light and a dark palette: every control fits inside its window and
// takes the palette's colours. With ZS_SCREENSHOT_DIR set, each window is
// also saved as a PNG there for a look by eye.
#include "TransferTestSupport.h"
#include "shell/NavigationModel.h"
#include "support/DarkPalette.h"
#include "transfer/CsvOptionsDialog.h"
#include "transfer/ImportWindow.h"
#include "transfer/ImportProgressDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QStyleFactory>

namespace {

class WindowLookTest : public TransferTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        NavigationModel::resetForTesting();
        m_palette = QApplication::palette();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(GetParam() ? darkPalette() : QApplication::style()->standardPalette());
    }
    void TearDown() override
    {
        QApplication::setPalette(m_palette);
        NavigationModel::resetForTesting();
        TransferTest::TearDown();
    }
    // Every visible child lies inside the window, and the window is dark or light as asked.
    void check(QWidget &window, const QString &name)
    {
        window.show();
        ASSERT_TRUE(waitUntil([&window] { return window.isVisible(); }));
        const QRect inside = window.rect();
        for (QWidget *child : window.findChildren<QWidget *>()) {
            if (!child->isVisible() || child->isWindow())
                continue;
            EXPECT_TRUE(inside.contains(QRect(child->mapTo(&window, QPoint()), child->size())))
                << name.toStdString() << ": " << child->metaObject()->className();
        }
        // Whole on an 800 pixel high screen, title bar and panel included.
        EXPECT_LE(window.height(), 800 - 38 - 32) << name.toStdString();
        // Wide enough for the window manager to show the whole title.
        QFont titleFont = QApplication::font();
        titleFont.setBold(true);
        EXPECT_GE(window.width(), QFontMetrics(titleFont).horizontalAdvance(window.windowTitle()) + 100)
            << name.toStdString();
        const bool dark = window.palette().color(QPalette::Window).lightness() < 128;
        EXPECT_EQ(dark, GetParam()) << name.toStdString();
        const QString folder = qEnvironmentVariable("ZS_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            window.grab().save(QDir(folder).filePath(
                name + (GetParam() ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"))));
        window.close();
    }

private:
    QPalette m_palette;
};

TEST_P(WindowLookTest, ImportSheet)
{
    controller().fetchOrCreateCategory(QStringLiteral("title"), true, QStringLiteral("Work"));
    controller().fetchOrCreateCategory(QStringLiteral("title"), true, QStringLiteral("Home"));
    ImportWindow sheet;
    sheet.setImportURLs(
        QList<QUrl>{fixtureUrl(QStringLiteral("Sample.textexpander")), fixtureUrl(QStringLiteral("Greetings.csv"))});
    check(sheet, QStringLiteral("import-sheet"));
}

// Files handed over by the tens of thousands: the sheet names the first and
// counts the rest, instead of a list that runs out of the window.
TEST_P(WindowLookTest, ImportSheetOfManyFiles)
{
    QList<QUrl> files;
    for (int index = 0; index < 40000; ++index)
        files << QUrl::fromLocalFile(
            QStringLiteral("/home/user/s%1.zorvanscrivel").arg(index, 5, 10, QLatin1Char('0')));
    ImportWindow sheet;
    sheet.setImportURLs(files);
    check(sheet, QStringLiteral("import-sheet-many"));
    QStringList texts;
    for (const QLabel *label : sheet.findChildren<QLabel *>())
        texts << label->text();
    const QString named = texts.filter(QStringLiteral("s00000.zorvanscrivel")).value(0);
    EXPECT_TRUE(named.contains(QStringLiteral("s00004.zorvanscrivel and "))
                && named.endsWith(QStringLiteral(" more files")))
        << named.left(200).toStdString();
    EXPECT_FALSE(named.contains(QStringLiteral("s00005"))) << named.left(200).toStdString();
}

TEST_P(WindowLookTest, ProgressWindow)
{
    SnippetImporter &importer = SnippetImporter::shared();
    ImportProgressDialog *view = importer.importProgressDialog();
    view->setDocumentPath(fixture(QStringLiteral("Sample.textexpander")));
    view->setTotal(120);
    view->setDone(45);
    view->setDescription(QStringLiteral("Signature"));
    check(*importer.importProgressWindow(), QStringLiteral("progress-window"));
}

TEST_P(WindowLookTest, CsvOptionsWindow)
{
    CsvOptionsDialog &options = *SnippetImporter::shared().csvImportOptionsWindow();
    options.setImportedCSVURLs({fixtureUrl(QStringLiteral("Greetings.csv")), fixtureUrl(QStringLiteral("Latin1.csv"))},
                               {nullptr, false, controller().context()});
    options.titlePopUpButton()->setCurrentIndex(2);
    options.textPopUpButton()->setCurrentIndex(4);
    check(options, QStringLiteral("csv-options"));
    options.confirmOptions();
    check(options, QStringLiteral("csv-options-unreadable"));
}

// The chosen separator stands out from the others in both palettes.
TEST_P(WindowLookTest, TheChosenSeparatorStandsOut)
{
    CsvOptionsDialog &options = *SnippetImporter::shared().csvImportOptionsWindow();
    options.setImportedCSVURLs({fixtureUrl(QStringLiteral("Greetings.csv"))}, {nullptr, false, controller().context()});
    options.show();
    ASSERT_TRUE(waitUntil([&options] { return options.isVisible(); }));
    const auto meanGrey = [](QAbstractButton *button) {
        const QImage image = button->grab().toImage();
        qint64 sum = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                sum += qGray(image.pixel(x, y));
        }
        return int(sum / (qint64(image.width()) * image.height()));
    };
    for (const int chosen : {0, 2}) {
        options.seperatorSegmentedControl()->button(chosen)->click();
        const int other = chosen == 0 ? 1 : 0;
        EXPECT_GE(std::abs(meanGrey(options.seperatorSegmentedControl()->button(chosen))
                           - meanGrey(options.seperatorSegmentedControl()->button(other))),
                  32)
            << "segment " << chosen;
    }
    options.close();
}

INSTANTIATE_TEST_SUITE_P(Appearance, WindowLookTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &appearance) {
                             return std::string(appearance.param ? "Dark" : "Light");
                         });

} // namespace
