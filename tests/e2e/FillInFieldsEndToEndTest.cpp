// The fill-in panel in the running application: fields reached from the
// keyboard have their default selected, so typing replaces it, and the panel
// is as tall as its content allows.
#include "ApplicationTest.h"
#include "KeyStrokes.h"

#include <QProcess>

namespace {

// The height of the active window as the X server has it, 0 when unknown.
int activeWindowHeight()
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("getactivewindow"), QStringLiteral("getwindowgeometry"), QStringLiteral("--shell")});
    if (!xdotool.waitForFinished(10000))
        return 0;
    for (const QByteArray &line : xdotool.readAllStandardOutput().split('\n')) {
        if (line.startsWith("HEIGHT="))
            return line.mid(7).toInt();
    }
    return 0;
}

class FillInFieldsEndToEndTest : public ApplicationTest
{};

TEST_F(FillInFieldsEndToEndTest, typingReplacesTheDefaultsOfFieldsReachedByKeyboard)
{
    QString text = QStringLiteral("Dear %textfield:name=Name:default=Sir:textfield% and "
                                  "%textfield:name=Other:default=Madam:textfield%.");
    // Enough lines that the preview needs more than a small panel.
    for (int line = 1; line <= 16; ++line)
        text += QStringLiteral("\nLine %1 of the letter").arg(line);
    storeSnippets({{QStringLiteral("zdr"), text}});
    launch();
    startTarget();

    ASSERT_TRUE(typeKeys(QStringLiteral("zdr ")));
    ASSERT_TRUE(waitUntil([this] { return activeWindowProcessId() == application.processId(); }, 10000))
        << "the fill-in panel never took the focus\n"
        << application.log().toStdString();
    const int height = activeWindowHeight();
    RecordProperty("panelHeight", height);
    // The screen is 1024 high: the panel may take up to 824, and its content needs far more than 261.
    EXPECT_GT(height, 500) << "the panel hides its preview behind a scroll bar";
    EXPECT_LE(height, 1024 - 200);

    ASSERT_TRUE(typeKeys(QStringLiteral("Ann")));
    ASSERT_TRUE(pressKeys(QStringLiteral("Tab")));
    ASSERT_TRUE(typeKeys(QStringLiteral("Bo")));
    ASSERT_TRUE(pressKeys(QStringLiteral("Return")));

    ASSERT_TRUE(waitUntil([this] { return activeWindowProcessId() == target.processId; }, 10000));
    // The values, not the defaults before them, reach the target.
    EXPECT_TRUE(waitUntil([this] { return target.fields[0].contains(QLatin1String("Dear Ann and Bo.")); }, 10000))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
    ASSERT_TRUE(application.terminate()) << application.log().toStdString();
}

// Typed on at a fast typist's pace after the abbreviation: the abbreviation
// goes whole, the keys that reached the window before the panel had the
// keyboard follow the snippet (with its delimiter, at the cursor's place),
// and those the panel got are in its field; none is lost or split.
TEST_F(FillInFieldsEndToEndTest, keysTypedOnBeforeThePanelHasTheKeyboardFollowTheSnippet)
{
    storeSnippets(
        {{QStringLiteral(";dear"), QStringLiteral("Dear %textfield:name=Name:default=:textfield%, [%cursor%]")}});
    launch();
    startTarget();

    const QString typedOn = QStringLiteral("D E F");
    QProcess typing;
    typing.start(QStringLiteral("xdotool"),
                 xdotoolChain(strokesFor(QStringLiteral("C ;dear ") + typedOn, 30, [] { return 60; })));
    ASSERT_TRUE(typing.waitForStarted());
    ASSERT_TRUE(waitUntil([&typing] { return typing.state() == QProcess::NotRunning; }, 60000));
    ASSERT_TRUE(waitUntil([this] { return activeWindowProcessId() == application.processId(); }, 10000))
        << "the fill-in panel never took the focus\n"
        << application.log().toStdString();
    ASSERT_TRUE(typeKeys(QStringLiteral("Bob")));
    ASSERT_TRUE(pressKeys(QStringLiteral("Return")));

    ASSERT_TRUE(waitUntil([this] { return activeWindowProcessId() == target.processId; }, 10000));
    // The keys up to some point reached the window, the rest the panel's field.
    const auto expected = [&typedOn](const QString &field) {
        for (qsizetype split = 0; split <= typedOn.size(); ++split) {
            const QString inTheField = typedOn.mid(split);
            const QString afterTheSnippet = typedOn.left(split);
            const QString whole = QStringLiteral("C Dear ") + inTheField + QStringLiteral("Bob, [ ") + afterTheSnippet;
            if (field == whole + QLatin1Char(']'))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(waitUntil([&] { return expected(target.fields[0]); }, 10000))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
    ASSERT_TRUE(application.terminate()) << application.log().toStdString();
}

} // namespace
