/*
 * Feeds fuzzer bytes to UserDefaults::readValues through an in-memory QBuffer. fuzzCheck aborts if
 * values and a problem text appear together or are both missing, or if input over maxFileBytes was
 * read. describe then runs on each value read, so it too meets arbitrary input.
 */
#include "FuzzTargets.h"

#include "platform/UserDefaults.h"
#include "support/fuzz/FuzzCheck.h"

#include <QBuffer>

namespace SettingsFuzz {

void settings_file(const uint8_t *data, size_t size)
{
    QBuffer file;
    file.setData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    file.open(QIODevice::ReadOnly);
    QString problem;
    const std::optional<QVariantMap> values = UserDefaults::readValues(file, problem);
    fuzzCheck(values.has_value() != !problem.isEmpty(), "a file is read, or set aside with a reason");
    fuzzCheck(!values || qint64(size) <= UserDefaults::maxFileBytes, "a file over the cap is not read");
    if (!values)
        return;
    for (auto it = values->cbegin(); it != values->cend(); ++it)
        UserDefaults::describe(it.value());
}

} // namespace SettingsFuzz
