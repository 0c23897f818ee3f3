// The way a user makes a snippet with a fill-in field, in the real
// application: the main window from the tray menu, a new snippet, a text
// field from the insert-macro keys with its label set in the macro sheet, an
// abbreviation, and then the abbreviation typed in another window.
#include "ApplicationTest.h"

#include <QProcess>

namespace {

class MacroEditorEndToEndTest : public ApplicationTest
{
protected:
    // With ZS_SCREENSHOT_DIR set, the screen at this step is written there.
    static void snapshot(const QString &step)
    {
        const QString directory = qEnvironmentVariable("ZS_SCREENSHOT_DIR");
        if (!directory.isEmpty())
            QProcess::execute(QStringLiteral("import"),
                              {QStringLiteral("-window"), QStringLiteral("root"),
                               directory + QLatin1Char('/') + step + QStringLiteral(".png")});
    }
    // Clicks at a point given in fractions of a window's width and height.
    static bool clickAt(const QString &window, double across, double down)
    {
        const QRect frame = windowGeometry(window);
        if (frame.isEmpty())
            return false;
        return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                        QString::number(int(frame.width() * across)), QString::number(int(frame.height() * down)),
                        QStringLiteral("click"), QStringLiteral("1")});
    }
};

// A quick user: the snippet is made, typed into and given a field the
// moment the main window has the keyboard, with no pause between the keys.
TEST_F(MacroEditorEndToEndTest, aSnippetMadeInTheEditorWithAFillInFieldExpandsInAnotherWindow)
{
    SettingsController::shared().setShowTitleAndAbbreviationBelowEditor(true);
    TrayHost tray;
    ASSERT_TRUE(tray.start()) << "trayer did not come up";
    launch();
    startTarget();

    // The tray menu's first entry opens the main window.
    QString icon;
    ASSERT_TRUE(waitUntil([&] { return !(icon = trayIconWindow(application.processId())).isEmpty(); }, 10000));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), icon, QStringLiteral("5"),
                         QStringLiteral("5"), QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(waitUntil([&] { return menuHoldsTheInput(application.processId()); }, 10000));
    ASSERT_TRUE(pressKeys(QStringLiteral("Down")));
    ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
    QString mainWindow;
    ASSERT_TRUE(waitUntil(
        [&] {
            mainWindow = visibleWindowsNamed(QStringLiteral("^Snippet Editor")).value(0);
            return !mainWindow.isEmpty() && activeWindowProcessId() == application.processId();
        },
        10000))
        << application.log().toStdString();

    // A new snippet, whose editor has the keys at once: its text typed over,
    // a text field from Ctrl+2, labelled in the sheet that opens and saved
    // with Ctrl+Home.
    makeSnippetWithTextField(QStringLiteral("Hello "), QStringLiteral("Name"),
                             [] { snapshot(QStringLiteral("macro-sheet")); });
    ASSERT_FALSE(HasFatalFailure());

    // The abbreviation, in the field after the title's under the editor.
    ASSERT_TRUE(clickAt(mainWindow, 0.74, 0.857));
    snapshot(QStringLiteral("title-clicked"));
    ASSERT_TRUE(pressKeys(QStringLiteral("Tab")));
    ASSERT_TRUE(typeKeys(QStringLiteral("zhn")));
    snapshot(QStringLiteral("abbreviation-typed"));
    ASSERT_TRUE(pressKeys(QStringLiteral("Return")));

    snapshot(QStringLiteral("snippet-made"));

    // In the other window the abbreviation asks for the field, and the text arrives.
    ASSERT_TRUE(activate(target));
    ASSERT_TRUE(clickInto(target));
    ASSERT_TRUE(typeKeys(QStringLiteral("zhn ")));
    ASSERT_TRUE(waitUntil([this] { return lettersReachTheActiveWindowOf(application.processId()); }, 10000))
        << "the fill-in panel never took the keyboard\n"
        << application.log().toStdString();
    snapshot(QStringLiteral("fill-in"));
    ASSERT_TRUE(typeKeys(QStringLiteral("Ann")));
    ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
    EXPECT_TRUE(waitUntil([this] { return target.fields[0].contains(QLatin1String("Hello Ann")); }, 10000))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
    EXPECT_TRUE(application.terminate()) << application.log().toStdString();
}

} // namespace
