// The typing tool on its own, typing into the target window: the ground the
// typing tests stand on. Whatever the application does to the keys, the tool
// must get every key through exactly, fast and held over one another, on
// every layout.
#include "E2eProcesses.h"
#include "support/TypistProcess.h"

#include <QRandomGenerator>

namespace {

class TypistTest : public IsolatedTest, public ::testing::WithParamInterface<const char *>
{
protected:
    void TearDown() override
    {
        setKeyboardLayout(QStringLiteral("us"));
        IsolatedTest::TearDown();
    }
};

// Capitals alone and in runs, Shift and AltGr signs and doubled letters at
// 150 keys/s, each key held 30 to 90 ms.
TEST_P(TypistTest, typesTextExactlyWithKeysHeldOverOneAnother)
{
    ASSERT_TRUE(setKeyboardLayout(QString::fromLatin1(GetParam())));
    PasteTarget target;
    ASSERT_TRUE(target.start());
    ASSERT_TRUE(activate(target));
    const QString text
        = QStringLiteral("Hello, World! The QUICK brown fox: 123 @#$ \"quoted\" (yes) a-b_c; all good. ~|\\{} zoo");
    QRandomGenerator random(7);
    const TypingRun run = typeWithTypist(typedKeys(
                                             text, [&random] { return 1000.0 / 150 * (0.5 + random.generateDouble()); },
                                             [&random] { return 30.0 + random.bounded(60.0); }),
                                         30000);
    ASSERT_TRUE(run.typed) << run.report.toStdString();
    EXPECT_TRUE(waitForFirstField(target, text)) << "target: \"" << target.fields[0].toStdString() << "\"\n"
                                                 << run.report.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, TypistTest, ::testing::Values("us", "de", "fr"),
                         [](const ::testing::TestParamInfo<const char *> &layout) {
                             return std::string(layout.param);
                         });

// A character that no key of the layout types stops the tool before it types anything.
TEST(TypistRefusalTest, namesACharacterTheLayoutCannotType)
{
    ASSERT_TRUE(setKeyboardLayout(QStringLiteral("us")));
    const TypingRun run = typeWithTypist(typedKeys(
                                             QStringLiteral("ab\u0436"), [] { return 5.0; }, [] { return 30.0; }),
                                         10000);
    EXPECT_FALSE(run.typed);
    EXPECT_TRUE(run.report.contains(QLatin1String("key 3: no key of the keyboard layout types U+0436")))
        << run.report.toStdString();
}

} // namespace
