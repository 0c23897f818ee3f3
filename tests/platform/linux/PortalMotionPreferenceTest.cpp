/*
 * Checks that PortalMotionPreference follows the desktop's animation setting, served by a fake
 * settings portal exported on the session bus. GNOME's enable-animations set to false, or a KDE
 * animation duration factor of 0, means motion is reduced. Animations on, a factor of 2, an
 * unknown setting or no portal mean it is not. Each case owns the portal's bus name for its run,
 * and a file lock keeps cases in parallel processes from overlapping.
 */
#include "platform/linux/PortalMotionPreference.h"

#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QLockFile>
#include <QMap>

namespace {

// The desktop portal's settings, on the private session bus of the test run.
class FakePortalSettings : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // The keys join namespace and key with one space, the same form that kGnome and kKde use.
    QMap<QString, QVariant> values; // "namespace key"

public Q_SLOTS:
    QDBusVariant Read(const QString &nameSpace, const QString &key)
    {
        const auto found = values.constFind(nameSpace + QLatin1Char(' ') + key);
        if (found == values.constEnd()) {
            // A missing setting is answered with a D-Bus error. The empty value returned
            // afterwards is not sent, because the error reply already answered the call.
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such setting"));
            return {};
        }
        // As the portal answers: the value in a variant, in a variant.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(*found)));
    }
};

struct MotionCase {
    const char *name;
    QMap<QString, QVariant> settings;
    // portal says whether the fake takes the bus name at all; reduces is the expected answer.
    bool portal;
    bool reduces;
};

void PrintTo(const MotionCase &motion, std::ostream *out)
{
    *out << motion.name;
}

class PortalMotionPreferenceTest : public IsolatedTest, public ::testing::WithParamInterface<MotionCase>
{};

TEST_P(PortalMotionPreferenceTest, followsTheDesktopsAnimationSetting)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP() << "no session bus";
    // The cases run as parallel processes on one session bus: one at a time
    // owns the portal's name, and "no portal" sees none of the others'.
    QLockFile busTurn(QDir::temp().filePath(QStringLiteral("zorvan-scrivel-portal-test.lock")));
    // Waits up to 30 seconds for the other cases to release the lock.
    ASSERT_TRUE(busTurn.tryLock(30'000));
    const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
    FakePortalSettings portal;
    portal.values = GetParam().settings;
    // In the no-portal case nothing claims the name, so the preference must fall back to not
    // reducing motion.
    if (GetParam().portal) {
        ASSERT_TRUE(bus.registerService(service));
        ASSERT_TRUE(bus.registerObject(path, &portal, QDBusConnection::ExportAllSlots));
    }
    // Built only after the fake is exported, so the portal is already answering when it is asked.
    PortalMotionPreference preference;
    EXPECT_EQ(preference.reducesMotion(), GetParam().reduces);
    // Unregistering frees the name for the next case before this one's lock is released at the end
    // of scope.
    bus.unregisterObject(path);
    bus.unregisterService(service);
}

const QString kGnome = QStringLiteral("org.gnome.desktop.interface enable-animations");
const QString kKde = QStringLiteral("org.kde.kdeglobals.KDE AnimationDurationFactor");

// For KDE, a duration factor of 0.0 means animations are instant, so motion is reduced; 2.0 only
// slows them.
INSTANTIATE_TEST_SUITE_P(Desktops, PortalMotionPreferenceTest,
                         ::testing::Values(MotionCase{"gnomeAnimationsOff", {{kGnome, false}}, true, true},
                                           MotionCase{"gnomeAnimationsOn", {{kGnome, true}}, true, false},
                                           MotionCase{"kdeInstantAnimations", {{kKde, 0.0}}, true, true},
                                           MotionCase{"kdeSlowAnimations", {{kKde, 2.0}}, true, false},
                                           MotionCase{"portalKnowsNeither", {}, true, false},
                                           MotionCase{"noPortal", {}, false, false}),
                         [](const ::testing::TestParamInfo<MotionCase> &motion) {
                             return std::string(motion.param.name);
                         });

} // namespace

#include "PortalMotionPreferenceTest.moc"
