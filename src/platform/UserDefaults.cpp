/*
 * Keeps one settings suite as a JSON object in a file, mirrored by an in-memory map guarded by
 * `m_mutex`. Every read first compares the file's device, inode, size and modification time with
 * those last loaded, and reloads on a difference, so saves of other processes are seen; a watcher
 * on the folder does the same. `setValue` saves at once under `m_writeMutex` and an flock on a
 * sibling ".lock" file. `setValueWhenChangesRest` updates the map, marks the key as waiting, and
 * lets a timer hand the save to a one-thread pool. `valueChanged` goes out for each key that
 * changed, from either source.
 */
#include "platform/UserDefaults.h"

#include "platform/Log.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QThreadPool>
#include <QTimer>

#include <sys/file.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// Byte arrays and dates are written as a one-key object under one of these names; `fromJson` turns
// such an object back.
const QString kDateMarker = QStringLiteral("$date");
const QString kDataMarker = QStringLiteral("$data");

// Integers up to 2^53 survive the round trip through a JSON number.
constexpr double kLargestExactInteger = 9007199254740992.0;

// Any type that isn't listed becomes JSON null.
QJsonValue toJson(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QByteArray:
        return QJsonObject{{kDataMarker, QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QDateTime:
        // Stored in UTC with milliseconds, so a round trip drops anything finer than a
        // millisecond.
        return QJsonObject{{kDateMarker, value.toDateTime().toUTC().toString(Qt::ISODateWithMs)}};
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant &element : value.toList())
            array.append(toJson(element));
        return array;
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.insert(it.key(), toJson(it.value()));
        return object;
    }
    default:
        return QJsonValue::Null;
    }
}

QVariant fromJson(const QJsonValue &json)
{
    switch (json.type()) {
    case QJsonValue::Bool:
        return json.toBool();
    case QJsonValue::Double: {
        const double number = json.toDouble();
        // Whole numbers within ±2^53 come back as qint64: 3.0 in the file reads as integer 3,
        // while 2.5 or 1e20 stays a double.
        if (std::trunc(number) == number && std::fabs(number) <= kLargestExactInteger)
            return QVariant::fromValue<qint64>(static_cast<qint64>(number));
        return number;
    }
    case QJsonValue::String:
        return json.toString();
    case QJsonValue::Array: {
        QVariantList list;
        for (const QJsonValue &element : json.toArray())
            list.append(fromJson(element));
        return list;
    }
    case QJsonValue::Object: {
        const QJsonObject object = json.toObject();
        // Only an object whose single key is a marker is decoded. With a second key it stays a
        // map.
        if (object.size() == 1 && object.contains(kDateMarker))
            return QDateTime::fromString(object.value(kDateMarker).toString(), Qt::ISODateWithMs);
        if (object.size() == 1 && object.contains(kDataMarker))
            return QByteArray::fromBase64(object.value(kDataMarker).toString().toLatin1());
        QVariantMap map;
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            map.insert(it.key(), fromJson(it.value()));
        return map;
    }
    default:
        return {};
    }
}

// The steady clock, unaffected by wall-clock changes, measures how long values have waited.
qint64 monotonicMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Bools count as numbers, so the number getters accept them: true reads as 1.
bool isNumber(const QVariant &value)
{
    const int type = value.typeId();
    return type == QMetaType::Bool || type == QMetaType::LongLong || type == QMetaType::Double;
}

// Holds an advisory lock on "<file>.lock" so that two processes never
// interleave their read-modify-write of one suite.
class InterProcessLock
{
public:
    // Creates the lock file as 0600 beside the suite; flock blocks until another holder releases
    // it. If the open fails, no lock is taken and the caller goes on.
    explicit InterProcessLock(const QString &filePath)
        : m_descriptor(::open(QFile::encodeName(filePath + QStringLiteral(".lock")).constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_descriptor >= 0)
            ::flock(m_descriptor, LOCK_EX);
    }
    // Released on destruction, so one instance held over a scope covers that scope's whole
    // read-modify-write.
    ~InterProcessLock()
    {
        if (m_descriptor >= 0) {
            ::flock(m_descriptor, LOCK_UN);
            ::close(m_descriptor);
        }
    }
    InterProcessLock(const InterProcessLock &) = delete;
    InterProcessLock &operator=(const InterProcessLock &) = delete;

private:
    int m_descriptor;
};

} // namespace

// The file is "<settings folder>/<suite>.json": suite "main" uses "main.json".
UserDefaults::UserDefaults(const QString &suiteName, QObject *parent)
    : UserDefaults(suiteName, Paths::settingsFolder() + QLatin1Char('/') + suiteName + QStringLiteral(".json"), parent)
{
}

UserDefaults::UserDefaults(const QString &suiteName, const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_suiteName(suiteName)
    , m_filePath(filePath)
{
    initialise();
}

UserDefaults::~UserDefaults()
{
    flush();
}

// With one thread, background saves never overlap each other. Each timeout queues
// `writeWaitingValues` on that thread.
void UserDefaults::initialise()
{
    m_writer = std::make_unique<QThreadPool>();
    m_writer->setMaxThreadCount(1);
    m_writeTimer = new QTimer(this);
    m_writeTimer->setSingleShot(true);
    connect(m_writeTimer, &QTimer::timeout, this, [this] { m_writer->start([this] { writeWaitingValues(); }); });
    // Values that wait for the typing to rest are written before the application ends.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &UserDefaults::flush);

    // The folder becomes 0700 and an existing file 0600 before the first load.
    Paths::ensurePrivateFolder(QFileInfo(m_filePath).absolutePath());
    Paths::makeFilePrivate(m_filePath);
    {
        // The changed keys of this first load are dropped: nothing can be connected during
        // construction.
        QMutexLocker lock(&m_mutex);
        loadLocked();
    }
    // The file is replaced on every save, so the folder is watched, not the file.
    m_watcher = new QFileSystemWatcher(this);
    m_watcher->addPath(QFileInfo(m_filePath).absolutePath());
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &UserDefaults::onFileSystemChange);
}

// A failed stat gives the default identity, so a missing file matches an earlier missing one. The
// modification time is folded into nanoseconds.
UserDefaults::FileIdentity UserDefaults::currentFileIdentity() const
{
    struct stat status {};
    if (::stat(QFile::encodeName(m_filePath).constData(), &status) != 0)
        return {};
    return {status.st_dev, status.st_ino, static_cast<qint64>(status.st_size),
            static_cast<qint64>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

// A stat is cheap next to a parse, so the file is parsed only when its identity moved. Returns the
// keys that changed, or none.
QStringList UserDefaults::refreshLocked() const
{
    if (currentFileIdentity() == m_loadedIdentity)
        return {};
    return loadLocked();
}

QStringList UserDefaults::loadLocked() const
{
    const QVariantMap previous = m_values;
    // The identity is taken before the read: a save that lands during the read differs from it, so
    // the next refresh loads again.
    m_loadedIdentity = currentFileIdentity();
    m_values.clear();

    QFile file(m_filePath);
    if (file.exists()) {
        QString problem;
        std::optional<QVariantMap> values;
        if (file.open(QIODevice::ReadOnly))
            values = readValues(file, problem);
        else
            problem = file.errorString();
        file.close();
        if (values) {
            m_values = std::move(*values);
        } else {
            // Keep the broken file for the user; start again from the defaults.
            QString aside = m_filePath + QStringLiteral(".corrupt");
            // When "main.json.corrupt" already exists, the new copy gets a dot and the current
            // seconds since the epoch appended.
            if (QFile::exists(aside))
                aside += QLatin1Char('.') + QString::number(QDateTime::currentSecsSinceEpoch());
            Log::warning("Kq7dW2sd",
                         QStringLiteral("The settings file %1 could not be read (%2); it was moved to %3")
                             .arg(m_filePath, problem, aside));
            QFile::rename(m_filePath, aside);
            // After the rename no file remains, so the identity is that of a missing file and
            // nothing reloads until a new file appears.
            m_loadedIdentity = currentFileIdentity();
        }
    }
    // Values set here and not written yet stay what they were set to.
    for (const QString &key : std::as_const(m_waitingKeys)) {
        if (previous.contains(key))
            m_values.insert(key, previous.value(key));
        else
            m_values.remove(key);
    }

    // The first loop collects added and altered keys, the second removed ones. A key never lands
    // in both.
    QStringList changedKeys;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        if (previous.value(it.key()) != it.value())
            changedKeys.append(it.key());
    }
    for (auto it = previous.cbegin(); it != previous.cend(); ++it) {
        if (!m_values.contains(it.key()))
            changedKeys.append(it.key());
    }
    return changedKeys;
}

// Reads one byte past the cap, so a file of exactly `maxFileBytes` passes and one byte more fails.
// The message shows the cap in whole MB.
std::optional<QVariantMap> UserDefaults::readValues(QIODevice &file, QString &problem)
{
    // Read no further than the cap: the file may grow while it is read.
    const QByteArray bytes = file.read(maxFileBytes + 1);
    if (bytes.size() > maxFileBytes) {
        problem = QStringLiteral("larger than %1 MB").arg(maxFileBytes / (1024 * 1024));
        return std::nullopt;
    }
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    // The top level must be an object; a valid array or number fails with "no settings object".
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        problem = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                               : QStringLiteral("no settings object");
        return std::nullopt;
    }
    QVariantMap values;
    const QJsonObject root = document.object();
    for (auto it = root.constBegin(); it != root.constEnd(); ++it)
        values.insert(it.key(), fromJson(it.value()));
    return values;
}

// Called with `m_writeMutex` held and without `m_mutex`, so reads continue during the save.
// QSaveFile writes a temporary file and renames it over the suite on commit, so no reader sees
// half a file.
bool UserDefaults::writeValues(const QVariantMap &values)
{
    QJsonObject root;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        root.insert(it.key(), toJson(it.value()));

    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        Log::error("pX3vQe8N",
                   QStringLiteral("Couldn't save the settings file %1: %2").arg(m_filePath, file.errorString()));
        return false;
    }
    // The temporary file is restricted before any value reaches it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        Log::error("Wc8tRz4k",
                   QStringLiteral("Couldn't save the settings file %1: %2").arg(m_filePath, file.errorString()));
        return false;
    }
    Paths::makeFilePrivate(m_filePath);
    QMutexLocker lock(&m_mutex);
    // Recording the identity of the file just saved lets the `directoryChanged` from this save
    // find nothing to reload.
    m_loadedIdentity = currentFileIdentity();
    return true;
}

// Emits after the lock is released, so slots can read values.
void UserDefaults::onFileSystemChange()
{
    QStringList changedKeys;
    {
        QMutexLocker lock(&m_mutex);
        changedKeys = refreshLocked();
    }
    for (const QString &key : changedKeys)
        Q_EMIT valueChanged(key);
}

// Refreshes first, so a read sees another process's saves. The signals for keys found changed are
// queued to the object's own thread, so no slot runs inside this call.
QVariant UserDefaults::value(const QString &key) const
{
    QStringList changedKeys;
    QVariant result;
    {
        QMutexLocker lock(&m_mutex);
        changedKeys = refreshLocked();
        result = m_values.value(key);
    }
    const_cast<UserDefaults *>(this)->announceFromOwnThread(changedKeys);
    return result;
}

void UserDefaults::announceFromOwnThread(const QStringList &changedKeys)
{
    if (changedKeys.isEmpty())
        return;
    QMetaObject::invokeMethod(
        this,
        [this, changedKeys] {
            for (const QString &changed : changedKeys)
                Q_EMIT valueChanged(changed);
        },
        Qt::QueuedConnection);
}

// True for a stored value of any type.
bool UserDefaults::contains(const QString &key) const
{
    return value(key).isValid();
}

// Accepts a bool or a number equal to 0 or 1: integer 1 gives true, while 2 or 0.5 gives none.
std::optional<bool> UserDefaults::boolValue(const QString &key) const
{
    const QVariant stored = value(key);
    if (!isNumber(stored))
        return std::nullopt;
    const double number = stored.toDouble();
    if (number != 0.0 && number != 1.0)
        return std::nullopt;
    return number == 1.0;
}

// A double passes only if it is whole and within 2^53: 4.0 gives 4, 4.5 gives none. A bool gives 0
// or 1.
std::optional<qint64> UserDefaults::integerValue(const QString &key) const
{
    const QVariant stored = value(key);
    if (!isNumber(stored))
        return std::nullopt;
    if (stored.typeId() == QMetaType::Double) {
        const double number = stored.toDouble();
        if (std::trunc(number) != number || std::fabs(number) > kLargestExactInteger)
            return std::nullopt;
        return static_cast<qint64>(number);
    }
    return stored.toLongLong();
}

std::optional<double> UserDefaults::doubleValue(const QString &key) const
{
    const QVariant stored = value(key);
    if (!isNumber(stored))
        return std::nullopt;
    return stored.toDouble();
}

std::optional<QString> UserDefaults::stringValue(const QString &key) const
{
    const QVariant stored = value(key);
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return stored.toString();
}

std::optional<QByteArray> UserDefaults::dataValue(const QString &key) const
{
    const QVariant stored = value(key);
    if (stored.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return stored.toByteArray();
}

// An invalid date, as a malformed marker string produces, gives none.
std::optional<QDateTime> UserDefaults::dateValue(const QString &key) const
{
    const QVariant stored = value(key);
    if (stored.typeId() != QMetaType::QDateTime || !stored.toDateTime().isValid())
        return std::nullopt;
    return stored.toDateTime();
}

// A single element that isn't a string makes the whole answer none. An empty list gives an empty
// list.
std::optional<QStringList> UserDefaults::stringListValue(const QString &key) const
{
    const QVariant stored = value(key);
    if (stored.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList strings;
    for (const QVariant &element : stored.toList()) {
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        strings.append(element.toString());
    }
    return strings;
}

// Narrows a value to the types `toJson` writes: small integer types to qint64, float to double,
// QStringList to a variant list, recursing into lists and maps. Any other type, such as a quint64,
// gives an invalid variant.
QVariant UserDefaults::normalised(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QDateTime:
        return value;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QVariant::fromValue<qint64>(value.toLongLong());
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QStringList: {
        QVariantList list;
        for (const QString &element : value.toStringList())
            list.append(element);
        return list;
    }
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant &element : value.toList())
            list.append(normalised(element));
        return list;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = normalised(it.value());
        return map;
    }
    default:
        return {};
    }
}

// An invalid `value` is a removal and passes. A valid one that normalised to invalid is refused
// with a warning.
bool UserDefaults::storable(const QString &key, const QVariant &value, const QVariant &stored)
{
    if (!value.isValid() || stored.isValid())
        return true;
    Log::warning("sV9mRt2c",
                 QStringLiteral("A settings value of type %1 can't be stored under \"%2\"")
                     .arg(QString::fromLatin1(value.typeName()), key));
    return false;
}

// An invalid `stored` removes the key. The change counts only when the value differs or a removed
// key existed.
bool UserDefaults::putLocked(const QString &key, const QVariant &stored)
{
    const bool changed = stored.isValid() ? m_values.value(key) != stored : m_values.contains(key);
    if (stored.isValid())
        m_values.insert(key, stored);
    else
        m_values.remove(key);
    return changed;
}

// `m_writeMutex` keeps this apart from the background save, and the flock from other processes.
// The refresh inside both makes the save start from the latest file, merging another process's
// values instead of overwriting them.
void UserDefaults::setValue(const QString &key, const QVariant &value)
{
    const QVariant stored = normalised(value);
    if (!storable(key, value, stored))
        return;
    QStringList changedKeys;
    {
        QMutexLocker writeLock(&m_writeMutex);
        InterProcessLock fileLock(m_filePath);
        QVariantMap values;
        bool changed = false;
        bool othersWaiting = false;
        {
            QMutexLocker lock(&m_mutex);
            changedKeys = refreshLocked();
            changed = putLocked(key, stored);
            // Every waiting key is cleared because the values about to be saved include them all.
            m_waitingKeys.remove(key);
            othersWaiting = !m_waitingKeys.isEmpty();
            m_waitingKeys.clear();
            values = m_values;
        }
        // The file is written outside the lock of the values: reads go on meanwhile.
        const bool written = (changed || othersWaiting) && writeValues(values);
        // This key is announced only when its save succeeded. Keys changed by the refresh are
        // announced regardless.
        if (changed && written && !changedKeys.contains(key))
            changedKeys.append(key);
    }
    // Emitted after both locks are released.
    for (const QString &changedKey : changedKeys)
        Q_EMIT valueChanged(changedKey);
}

// The map changes and the change is announced at once, while the save waits. The key is marked
// waiting only when its value really changed.
void UserDefaults::setValueWhenChangesRest(const QString &key, const QVariant &value)
{
    const QVariant stored = normalised(value);
    if (!storable(key, value, stored))
        return;
    QStringList changedKeys;
    bool waiting = false;
    {
        QMutexLocker lock(&m_mutex);
        changedKeys = refreshLocked();
        if (putLocked(key, stored)) {
            m_waitingKeys.insert(key);
            if (!changedKeys.contains(key))
                changedKeys.append(key);
        }
        waiting = !m_waitingKeys.isEmpty();
    }
    if (waiting)
        scheduleWrite();
    for (const QString &changedKey : changedKeys)
        Q_EMIT valueChanged(changedKey);
}

// Each call restarts the timer for `restBeforeWriteMs`, but never beyond `longestWriteDelayMs`
// after the first waiting value. With 500 ms and 2000 ms, a call at 0 ms fires at 500; a call at
// 1800 ms gets clamp(200, 0, 500) = 200 and fires at 2000; past 2000 ms `left` is negative and
// clamps to 0. Once the timer has fired, the next call starts a new period.
void UserDefaults::scheduleWrite()
{
    const qint64 now = monotonicMilliseconds();
    if (!m_writeTimer->isActive())
        m_firstWaitingSince = now;
    // Typing that never rests still has its value written within the longest delay.
    const qint64 left = longestWriteDelayMs - (now - m_firstWaitingSince);
    m_writeTimer->start(int(std::clamp<qint64>(left, 0, restBeforeWriteMs)));
}

// Runs on the pool thread, or in `flush`. It returns at once when nothing waits, for instance
// after `setValue` saved everything. The refresh merges another process's values, while
// `loadLocked` keeps the waiting ones.
void UserDefaults::writeWaitingValues()
{
    QMutexLocker writeLock(&m_writeMutex);
    InterProcessLock fileLock(m_filePath);
    QVariantMap values;
    QStringList changedKeys;
    {
        QMutexLocker lock(&m_mutex);
        if (m_waitingKeys.isEmpty())
            return;
        changedKeys = refreshLocked();
        m_waitingKeys.clear();
        values = m_values;
    }
    writeValues(values);
    // Queued, because this may run on the pool thread.
    announceFromOwnThread(changedKeys);
}

// Stopping the timer first means no new pool job starts. Then a running job is awaited and
// whatever still waits is saved here, on the calling thread.
void UserDefaults::flush()
{
    m_writeTimer->stop();
    m_writer->waitForDone();
    writeWaitingValues();
}

// An invalid QVariant passes `storable`, and `putLocked` then drops the key.
void UserDefaults::remove(const QString &key)
{
    setValue(key, QVariant());
}

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    // Reading the empty key only serves the refresh; the map returned is a copy.
    value(QString()); // picks up changes of another process
    QMutexLocker lock(&m_mutex);
    return m_values;
}

// One line of text per scalar. Bytes show their length and at most 32 of them in hex: 01 02 03
// gives "{length = 3, bytes = 0x010203}". Doubles carry 17 significant digits so they read back
// exactly, and dates are shown in UTC. Each list element or map entry gets a four-space indent,
// and an unsupported type gives an empty string.
QString UserDefaults::describe(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return QStringLiteral("{length = %1, bytes = 0x%2}")
            .arg(bytes.size())
            .arg(QString::fromLatin1(bytes.left(32).toHex()));
    }
    case QMetaType::QDateTime:
        return value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
    case QMetaType::QVariantList: {
        QStringList lines;
        for (const QVariant &element : value.toList())
            lines.append(QStringLiteral("    ") + describe(element));
        return QStringLiteral("(\n") + lines.join(QStringLiteral(",\n")) + QStringLiteral("\n)");
    }
    case QMetaType::QVariantMap: {
        QStringList lines;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            lines.append(QStringLiteral("    %1 = %2;").arg(it.key(), describe(it.value())));
        return QStringLiteral("{\n") + lines.join(QLatin1Char('\n')) + QStringLiteral("\n}");
    }
    default:
        return QString();
    }
}
