#include "fillin/FillInClipboard.h"

#include "platform/Clipboard.h"
#include "platform/ServiceRegistry.h"
#include "richtext/RichText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextDocument>

namespace FillInClipboard {

// The desktop's clipboard through the platform's clipboard service, which
// the insertion engine uses too; Qt's clipboard where none is installed.

std::optional<QString> plainText()
{
    if (Clipboard *board = ServiceRegistry::get<Clipboard>()) {
        for (const ClipboardEntry &entry : board->contents()) {
            if (entry.type == QLatin1String(ClipboardType::plainTextUtf8)
                || entry.type == QLatin1String(ClipboardType::plainText))
                return QString::fromUtf8(entry.data);
        }
        return std::nullopt;
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

void write(const QTextDocument &text)
{
    const QByteArray plain = RichText::withoutObjectCharacters(RichText::plainString(text)).toUtf8();
    const QByteArray html = RichText::writeHtml(text).toUtf8();
    const QByteArray rtf = RichText::writeRtf(text);
    if (Clipboard *board = ServiceRegistry::get<Clipboard>()) {
        board->setContents({{QString::fromLatin1(ClipboardType::plainTextUtf8), plain},
                            {QString::fromLatin1(ClipboardType::plainText), plain},
                            {QString::fromLatin1(ClipboardType::html), html},
                            {QString::fromLatin1(ClipboardType::rtf), rtf}});
        return;
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    auto *data = new QMimeData();
    data->setData(QString::fromLatin1(ClipboardType::plainTextUtf8), plain);
    data->setData(QString::fromLatin1(ClipboardType::plainText), plain);
    data->setData(QString::fromLatin1(ClipboardType::html), html);
    data->setData(QString::fromLatin1(ClipboardType::rtf), rtf);
    clipboard->setMimeData(data);
}

} // namespace FillInClipboard
