#include "fillin/FillInClipboard.h"

#include "platform/Clipboard.h"
#include "platform/ServiceRegistry.h"
#include "richtext/RichText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextDocument>
#include <QThreadPool>

#include <future>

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

namespace {

struct RichForms {
    std::shared_future<QByteArray> html;
    std::shared_future<QByteArray> rtf;
};

// HTML and RTF of a long text take longer than a step of the GUI thread may:
// they are written on a worker, which alone holds the document from here on.
RichForms writeRichFormsAside(std::shared_ptr<QTextDocument> text)
{
    auto html = std::make_shared<std::promise<QByteArray>>();
    auto rtf = std::make_shared<std::promise<QByteArray>>();
    RichForms forms{html->get_future().share(), rtf->get_future().share()};
    // Belongs to no thread now, so the worker may use and delete it.
    text->moveToThread(nullptr);
    QThreadPool::globalInstance()->start([text = std::move(text), html, rtf]() mutable {
        html->set_value(RichText::writeHtml(*text).toUtf8());
        rtf->set_value(RichText::writeRtf(*text));
        text.reset();
    });
    return forms;
}

} // namespace

void write(std::shared_ptr<QTextDocument> text)
{
    const QByteArray plain = RichText::withoutObjectCharacters(RichText::plainString(*text)).toUtf8();
    const RichForms rich = writeRichFormsAside(std::move(text));
    if (Clipboard *board = ServiceRegistry::get<Clipboard>()) {
        board->setContentsFinishedLater({{QString::fromLatin1(ClipboardType::plainTextUtf8), plain},
                                         {QString::fromLatin1(ClipboardType::plainText), plain}},
                                        {{QString::fromLatin1(ClipboardType::html), rich.html},
                                         {QString::fromLatin1(ClipboardType::rtf), rich.rtf}});
        return;
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    auto *data = new QMimeData();
    data->setData(QString::fromLatin1(ClipboardType::plainTextUtf8), plain);
    data->setData(QString::fromLatin1(ClipboardType::plainText), plain);
    data->setData(QString::fromLatin1(ClipboardType::html), rich.html.get());
    data->setData(QString::fromLatin1(ClipboardType::rtf), rich.rtf.get());
    clipboard->setMimeData(data);
}

} // namespace FillInClipboard
