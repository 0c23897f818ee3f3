#include "fillin/FillInClipboard.h"

#include "platform/richtext/RichText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextDocument>

namespace FillInClipboard {

std::optional<QString> plainText()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

void write(const QTextDocument &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    auto *data = new QMimeData();
    data->setText(RichText::plainString(text));
    data->setHtml(RichText::writeHtml(text));
    const QByteArray rtf = RichText::writeRtf(text);
    data->setData(QStringLiteral("text/rtf"), rtf);
    data->setData(QStringLiteral("application/rtf"), rtf);
    clipboard->setMimeData(data);
}

} // namespace FillInClipboard
