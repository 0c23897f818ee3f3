/*
 * Tests three Linux services. WaveFile takes a duration from a WAVE header. QtExpansionSoundPlayer
 * loads and plays wave files, reports durations through a callback and refuses text or missing
 * files. DBusUserNotifications posts to a fake notification server, reports the id the server
 * returned, passes on ActionInvoked for that id and closes it on removeAllDelivered. Test audio is
 * built in memory by waveOfSeconds, and posting without a session bus address must report a
 * failure.
 */
#include "platform/linux/DBusUserNotifications.h"
#include "platform/linux/QtExpansionSoundPlayer.h"
#include "platform/linux/WaveFile.h"
#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QSignalSpy>
#include <QtEndian>

namespace {

// A RIFF/WAVE file of silence: 8 kHz, 16-bit mono.
QByteArray waveOfSeconds(double seconds)
{
    // 16-bit mono takes 2 bytes per sample, so 8000 samples a second make 16000 bytes a second.
    const quint32 rate = 8000, byteRate = rate * 2;
    // 4.0 seconds gives 64000 data bytes; a fractional result is truncated, so 4.01 seconds is
    // checked only to within 1e-3.
    const auto dataSize = static_cast<quint32>(seconds * byteRate);
    QByteArray bytes;
    const auto u32 = [&bytes](quint32 value) {
        char raw[4];
        qToLittleEndian(value, raw);
        bytes.append(raw, 4);
    };
    const auto u16 = [&bytes](quint16 value) {
        char raw[2];
        qToLittleEndian(value, raw);
        bytes.append(raw, 2);
    };
    bytes.append("RIFF");
    // The RIFF size counts everything after this field: the 36 header bytes that follow, plus the
    // data.
    u32(36 + dataSize);
    bytes.append("WAVEfmt ");
    // A fmt chunk of 16 bytes, then format 1 (PCM) and 1 channel.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(byteRate);
    // A block align of 2 bytes per sample frame, and 16 bits per sample.
    u16(2);
    u16(16);
    bytes.append("data");
    u32(dataSize);
    // All-zero samples are silence.
    bytes.append(QByteArray(static_cast<qsizetype>(dataSize), '\0'));
    return bytes;
}

TEST(WaveFile, durationComesFromTheHeader)
{
    EXPECT_DOUBLE_EQ(WaveFile::duration(waveOfSeconds(4.0)).value_or(0), 4.0);
    EXPECT_NEAR(WaveFile::duration(waveOfSeconds(4.01)).value_or(0), 4.01, 1e-3);
    // A header that stops after WAVE, and bytes of another format, both give no duration.
    EXPECT_FALSE(WaveFile::duration(QByteArrayLiteral("RIFF....WAVE")));
    EXPECT_FALSE(WaveFile::duration(QByteArrayLiteral("ID3 not a wave file")));
}

class SoundPlayerTest : public IsolatedTest
{};

TEST_F(SoundPlayerTest, playsWaveFilesAndRejectsWhatIsNotAudio)
{
    const QString wave = rootPath() + QStringLiteral("/tap.wav");
    QFile file(wave);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(waveOfSeconds(0.1));
    file.close();
    const QString text = rootPath() + QStringLiteral("/notes.txt");
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("just words\n");
    notes.close();

    QtExpansionSoundPlayer player;
    EXPECT_TRUE(player.load(wave));
    player.play(); // without an audio device this must neither block nor crash
    const auto durationOf = [&player](const QString &audio) {
        // The outer optional records whether the callback ran; the inner one is its answer,
        // nullopt meaning no duration.
        std::optional<std::optional<double>> answer;
        player.durationOf(audio, [&answer](std::optional<double> seconds) { answer = seconds; });
        EXPECT_TRUE(waitUntil([&answer] { return answer.has_value(); }));
        // A timed-out wait yields nullopt, so a missing answer also fails the checks that follow.
        return answer.value_or(std::nullopt);
    };
    EXPECT_NEAR(durationOf(wave).value_or(0), 0.1, 1e-3);
    // A text file and a missing file are both refused by load; durationOf reports no duration for
    // the text file.
    EXPECT_FALSE(player.load(text));
    EXPECT_FALSE(durationOf(text));
    EXPECT_FALSE(player.load(rootPath() + QStringLiteral("/missing.wav")));
}

// The desktop's notification server, on the private session bus of the test run.
class FakeNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QString summary;
    QStringList actions;
    // Ids received by CloseNotification, in order.
    QList<uint> closed;

public Q_SLOTS:
    // The parameters follow the notification spec's Notify: app name, replaced id, icon, summary,
    // body, actions, hints and timeout. Only the summary and actions are kept.
    uint Notify(const QString &, uint, const QString &, const QString &summaryText, const QString &,
                const QStringList &actionList, const QVariantMap &, int)
    {
        summary = summaryText;
        actions = actionList;
        // A fixed id, so the test can send ActionInvoked and expect CloseNotification with the
        // same number.
        return 7;
    }
    void CloseNotification(uint id) { closed.append(id); }
};

class NotificationsTest : public IsolatedTest
{};

TEST_F(NotificationsTest, postsWithActionsAndReportsTheChosenOne)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP() << "no session bus";
    FakeNotificationServer server;
    // Claims the standard name on the bus, so DBusUserNotifications reaches this fake.
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    ASSERT_TRUE(
        bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server, QDBusConnection::ExportAllSlots));

    DBusUserNotifications notifications;
    QSignalSpy delivered(&notifications, &DBusUserNotifications::delivered);
    QString chosen;
    QString failure;
    notifications.post(
        {QStringLiteral("Auto-Paste deactivated"),
         QStringLiteral("Press Ctrl+V to insert snippet."),
         QStringLiteral("DoNotShowAgain"),
         {{QStringLiteral("DoNotShowAgain"), QStringLiteral("Don't show again")}}},
        [&chosen](const QString &action) { chosen = action; }, [&failure](const QString &error) { failure = error; });
    ASSERT_TRUE(waitUntil([&server] { return !server.summary.isEmpty(); }));
    EXPECT_EQ(server.summary, QStringLiteral("Auto-Paste deactivated"));
    // Actions arrive flattened as name, label pairs: a "default" action with an empty label comes
    // before the listed one.
    EXPECT_EQ(server.actions,
              (QStringList{QStringLiteral("default"), QString(), QStringLiteral("DoNotShowAgain"),
                           QStringLiteral("Don't show again")}));
    // The action is answered once the server's reply named the notification.
    ASSERT_TRUE(waitUntil([&delivered] { return delivered.count() == 1; }));
    // The delivered signal carries the id from the server's reply to Notify.
    EXPECT_EQ(delivered.first().first().toUInt(), 7U);

    QDBusMessage signal
        = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                     QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
    // The id and the action name, the two arguments of ActionInvoked.
    signal << 7U << QStringLiteral("DoNotShowAgain");
    bus.send(signal);
    EXPECT_TRUE(waitUntil([&chosen] { return chosen == QLatin1String("DoNotShowAgain"); }));
    EXPECT_TRUE(failure.isEmpty());

    notifications.removeAllDelivered();
    // CloseNotification must receive exactly id 7, the one Notify returned.
    EXPECT_TRUE(waitUntil([&server] { return server.closed == QList<uint>{7}; }));
    // Frees the path and name for other tests on the same bus.
    bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
}

TEST_F(NotificationsTest, withoutASessionBusPostingFailsWithAReason)
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // The address is unset only around construction and posting.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    DBusUserNotifications notifications;
    QString failure;
    notifications.post(
        {QStringLiteral("t"), QStringLiteral("b"), QString(), {}}, [](const QString &) {},
        [&failure](const QString &error) { failure = error; });
    // Restored before the check, so later tests in the process see the bus again.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    // Checked without waiting, so the failure must already have been reported during post itself.
    EXPECT_FALSE(failure.isEmpty());
}

} // namespace

#include "SoundAndNotificationServicesTest.moc"
