/*
 * Draws the library's folder sheet, snippet menus, example views and sidebar in the light palette
 * and then the dark one, and checks that their titles and texts carry the palette's text colour.
 * The fixture derives from ConnectedLibraryTest, which supplies the folders and snippets used
 * here. holdsColour scans a grabbed picture for a pixel near a colour, and save writes each
 * picture to disk when the environment asks for it. TearDown restores the default palette before
 * the base teardown, so later tests do not start in the dark palette.
 */
#include "LibraryTestSupport.h"
#include "library/ExampleSnippetViews.h"
#include "library/FolderSettingsView.h"
#include "library/MoreSnippetOptionsMenu.h"
#include "library/SidebarListView.h"
#include "library/SnippetContextMenuContent.h"
#include "platform/VirtualKeyCodes.h"
#include "store/ListedApp.h"
#include "support/DarkPalette.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTreeView>

namespace {

// Whether `rect` of `picture` holds a pixel close to `colour` (drawn text or badges).
bool holdsColour(const QImage &picture, const QRect &rect, const QColor &colour)
{
    // Clipping to the picture keeps pixelColor inside the image when a widget's rectangle reaches
    // past the grab. An empty intersection skips both loops and yields false.
    const QRect inside = rect.intersected(picture.rect());
    for (int x = inside.left(); x <= inside.right(); ++x) {
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            const QColor pixel = picture.pixelColor(x, y);
            // Each channel must differ by less than 40, so antialiased text edges still count.
            // Against white, (220, 225, 230) matches, but (200, 255, 255) does not, because red is
            // 55 away.
            if (std::abs(pixel.red() - colour.red()) < 40 && std::abs(pixel.green() - colour.green()) < 40
                && std::abs(pixel.blue() - colour.blue()) < 40)
                return true;
        }
    }
    return false;
}

class ShowcaseTest : public ConnectedLibraryTest
{
protected:
    void TearDown() override
    {
        // A default QPalette undoes the dark palette the test sets on the whole application, which
        // would otherwise outlast this test.
        QApplication::setPalette(QPalette());
        LibraryTest::TearDown();
    }

    void save(const QImage &picture, const QString &name, bool dark) const
    {
        // An unset or empty variable writes nothing. Otherwise each picture goes into that
        // directory as its name plus -light.png or -dark.png.
        const QString directory = qEnvironmentVariable("ZS_SCREENSHOT_DIR");
        if (!directory.isEmpty())
            picture.save(
                QDir(directory).filePath(name + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"))));
    }
};

// The folder sheet, the snippet menus, the examples and the sidebar, drawn in
// the light and the dark palette: their texts must stand out. With
// ZS_SCREENSHOT_DIR set the pictures are written there.
TEST_F(ShowcaseTest, TheLibrarysSheetsMenusAndRowsAreReadableInBothPalettes)
{
    // The folder is given an app restriction, a shortcut, an added example and a selected snippet,
    // so the sheet, the menus and the sidebar have those parts to draw.
    work->setExpansionBehavior(ExpansionBehavior::OnlyTheseApplications);
    work->setAllowedApps({ListedApp::fetchOrCreate(QStringLiteral("org.example.Writer"), true, controller().context())});
    work->setShortcutValue(FolderShortcut{VirtualKey::ansiA, ModifierFlag::command | ModifierFlag::option});
    addExampleToMySnippets(ExampleSnippet::examples().at(9));
    NavigationModel::shared().setCategorySelectionStored(CategorySelection::ofFolder(work));
    NavigationModel::shared().setSelectedSnippets({greeting});
    for (const bool dark : {false, true}) {
        // The light pass uses the style's standard palette rather than a default QPalette. The
        // window text colour read right after is the colour the checks look for.
        QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
        const QColor text = QApplication::palette().color(QPalette::WindowText);

        FolderSettingsView sheet(work);
        sheet.show();
        // Processing events lets the shown widget lay itself out and paint before it is grabbed.
        QCoreApplication::processEvents();
        const QImage sheetPicture = sheet.grab().toImage();
        // title is used without a null check, so the sheet must hold a QLabel with this object
        // name.
        auto *title = sheet.findChild<QLabel *>(QStringLiteral("folderSettingsTitle"));
        EXPECT_TRUE(holdsColour(sheetPicture, title->geometry(), text)) << dark;
        save(sheetPicture, QStringLiteral("folder-sheet"), dark);

        QMenu context;
        SnippetContextMenuContent::addItems(&context, {greeting}, true);
        // Popping the menu up gives it its size and item layout for the grab. It is closed again
        // before the next widget is drawn.
        context.popup(QPoint(0, 0));
        QCoreApplication::processEvents();
        const QImage contextPicture = context.grab().toImage();
        EXPECT_TRUE(holdsColour(contextPicture, contextPicture.rect(), context.palette().color(QPalette::WindowText)));
        save(contextPicture, QStringLiteral("context-menu"), dark);
        context.close();

        MoreSnippetOptionsMenu options;
        options.popup(QPoint(0, 0));
        QCoreApplication::processEvents();
        save(options.grab().toImage(), QStringLiteral("options-menu"), dark);
        options.close();

        ExampleSnippetDetailView detail(ExampleSnippet::examples().at(9));
        detail.resize(700, 560);
        detail.show();
        QCoreApplication::processEvents();
        const QImage detailPicture = detail.grab().toImage();
        ASSERT_NE(detail.addedFooter(), nullptr);
        // The label's geometry is relative to its parent. It is shifted by where that parent sits
        // inside the detail view, so that it lands in the grabbed picture's coordinates.
        EXPECT_TRUE(holdsColour(detailPicture,
                                detail.findChild<QLabel *>(QStringLiteral("exampleDetailTitle"))
                                    ->geometry()
                                    .translated(detail.findChild<QLabel *>(QStringLiteral("exampleDetailTitle"))
                                                    ->parentWidget()
                                                    ->mapTo(&detail, QPoint())),
                                text))
            << dark;
        save(detailPicture, QStringLiteral("example-detail"), dark);

        ExampleSnippetsView examples;
        examples.resize(320, 560);
        examples.show();
        QCoreApplication::processEvents();
        save(examples.grab().toImage(), QStringLiteral("examples-list"), dark);

        SidebarListView sidebar;
        sidebar.resize(260, 520);
        sidebar.show();
        QCoreApplication::processEvents();
        const QImage sidebarPicture = sidebar.grab().toImage();
        // visualRect is in the tree viewport's coordinates. Mapping the viewport's origin into the
        // sidebar brings the rectangle into the picture's coordinates.
        const QRect workRow = sidebar.tree()->visualRect(sidebar.indexOf(CategorySelection::ofFolder(work)));
        // The selected folder's row draws its texts in the highlighted text colour.
        EXPECT_TRUE(holdsColour(sidebarPicture,
                                workRow.translated(sidebar.tree()->viewport()->mapTo(&sidebar, QPoint())),
                                QApplication::palette().color(QPalette::HighlightedText)))
            << dark;
        save(sidebarPicture, QStringLiteral("sidebar"), dark);
    }
}

} // namespace
