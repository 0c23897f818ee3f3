#include "platform/Clipboard.h"

#include <QSet>

namespace ClipboardType {

bool isMeta(const QString &type)
{
    static const QSet<QString> metaTypes{
        QStringLiteral("TARGETS"),
        QStringLiteral("MULTIPLE"),
        QStringLiteral("TIMESTAMP"),
        QStringLiteral("SAVE_TARGETS"),
        QStringLiteral("DELETE"),
        QStringLiteral("INCR"),
        QStringLiteral("application/x-qt-image"),
    };
    return metaTypes.contains(type);
}

} // namespace ClipboardType

void Clipboard::setContentsFinishedLater(const ClipboardContent &ready, const QList<DeferredClipboardEntry> &deferred)
{
    ClipboardContent content = ready;
    for (const DeferredClipboardEntry &entry : deferred)
        content.append({entry.type, entry.data.get()});
    setContents(content);
}
