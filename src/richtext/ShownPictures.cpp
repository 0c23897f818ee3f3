#include "richtext/ShownPictures.h"

#include "richtext/ApplicationInstance.h"
#include "richtext/PictureReading.h"
#include "richtext/PictureWorkers.h"
#include "richtext/RichText.h"
#include "richtext/UnshownPicture.h"
#include "richtext/UnshownPictureHandler.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QThread>
#include <QUrl>

#include <cmath>

namespace {

constexpr auto watchedProperty = "zsShownPicturesWatched";
// Decoded pictures no document shows any more are kept up to this many bytes,
// for the next text that shows them.
constexpr qint64 keptBytes = 128LL * 1024 * 1024;

// One picture at the size a text shows it.
struct Picture {
    QByteArray contents;
    // The size of the decoded image in pixels; invalid where the header tells none.
    QSize pixels;
    // The size the format gives, in points; invalid for the picture's own size.
    QSizeF shownAs;

    bool operator==(const Picture &other) const = default;
};

size_t qHash(const Picture &picture, size_t seed = 0)
{
    return qHashMulti(seed, picture.contents, picture.pixels.width(), picture.pixels.height());
}

bool onGuiThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return qobject_cast<const QGuiApplication *>(application) && QThread::currentThread() == application->thread();
}

QSizeF shownSizeOf(const QTextImageFormat &format)
{
    if (!format.hasProperty(QTextFormat::ImageWidth) || !format.hasProperty(QTextFormat::ImageHeight)
        || format.width() <= 0 || format.height() <= 0)
        return {};
    return {format.width(), format.height()};
}

// Device pixels per point of the screen the GUI thread draws on.
qreal screenScale()
{
    const QScreen *screen = onGuiThread() ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? screen->devicePixelRatio() * screen->logicalDotsPerInchY() / 96.0 : 1.0;
}

// Where the format gives a size, the picture is decoded at that size on the
// screen, never larger than its own; elsewhere at its own size.
Picture pictureFor(const QTextImageFormat &format, const QByteArray &contents, const QSize &claimed)
{
    Picture picture{contents, claimed, shownSizeOf(format)};
    if (picture.shownAs.isValid()) {
        const qreal scale = screenScale();
        QSize pixels(int(std::ceil(picture.shownAs.width() * scale)), int(std::ceil(picture.shownAs.height() * scale)));
        if (claimed.isValid())
            pixels = pixels.boundedTo(claimed);
        picture.pixels = pixels.expandedTo({1, 1});
    }
    return picture;
}

// Why a picture is not shown.
enum class Unshown { tooLarge, unreadable };

QString sentenceFor(Unshown reason)
{
    return reason == Unshown::tooLarge ? PictureReading::tooLargeProblem() : PictureReading::unreadableProblem();
}

// The picture at its shown size; a null image where it can't be decoded, and `failure` then says why.
QImage decodedAt(const Picture &picture, const ShownPictures::Decoder &decoder, Unshown *failure)
{
    bool tooLarge = false;
    QImage image = decoder(picture.contents, &tooLarge);
    if (image.isNull()) {
        *failure = tooLarge ? Unshown::tooLarge : Unshown::unreadable;
        return {};
    }
    if (picture.pixels.isValid() && image.size() != picture.pixels)
        image = image.scaled(picture.pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The format a pixmap is made of, so that making one copies nothing.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

// A light box for a picture not decoded yet: of the picture's own size, or
// of any where the format gives the size. The layout takes the size of a
// picture whose format gives none from the image, its pixels divided by its
// pixel ratio: the box has as few pixels as a ratio of 1/2^k allows, whose
// division is exact.
QImage boxFor(const Picture &picture)
{
    const QSize size = picture.shownAs.isValid() ? QSize(1, 1) : picture.pixels;
    if (!size.isValid() || size.isEmpty())
        return PictureReading::placeholder();
    int shift = 0;
    while (shift < 8 && ((size.width() | size.height()) & (1 << shift)) == 0)
        ++shift;
    QImage box(size.width() >> shift, size.height() >> shift, QImage::Format_ARGB32_Premultiplied);
    box.fill(QColor(128, 128, 128, 40));
    box.setDevicePixelRatio(1.0 / (1 << shift));
    return box;
}

// What `document` shows in place of a picture it can't show, at the size
// `format` gives it, no wider than the text; its layout draws it so.
QImage standInFor(QTextDocument &document, const QSizeF &shownAs, Unshown reason)
{
    UnshownPictureHandler::install(document);
    const qreal textWidth = document.textWidth();
    const qreal widest = textWidth > 0 ? std::max<qreal>(textWidth - 2 * document.documentMargin(), 1) : 0;
    return UnshownPicture::standIn(sentenceFor(reason), shownAs, widest, screenScale(), UnshownPicture::palette());
}

// What every thread shares: the decoder and the pictures that failed.
class Shared
{
public:
    static Shared &instance()
    {
        static Shared shared;
        return shared;
    }

    ShownPictures::Decoder decoder()
    {
        const QMutexLocker lock(&m_mutex);
        return m_decoder;
    }
    void setDecoder(ShownPictures::Decoder decoder)
    {
        const QMutexLocker lock(&m_mutex);
        m_decoder = std::move(decoder);
    }
    std::optional<Unshown> failure(const QByteArray &contents)
    {
        const QMutexLocker lock(&m_mutex);
        const auto found = m_failed.constFind(keyOf(contents));
        return found == m_failed.cend() ? std::nullopt : std::optional(*found);
    }
    void addFailure(const QByteArray &contents, Unshown reason)
    {
        const QMutexLocker lock(&m_mutex);
        m_failed.insert(keyOf(contents), reason);
    }

private:
    // The bytes' hash and length: a failed file itself is not kept.
    using Key = std::pair<size_t, qsizetype>;
    static Key keyOf(const QByteArray &contents) { return {qHash(contents), contents.size()}; }

    QMutex m_mutex;
    ShownPictures::Decoder m_decoder = &PictureReading::read;
    QHash<Key, Unshown> m_failed;
};

qint64 bytesOf(const QPixmap &pixmap)
{
    return qint64(pixmap.width()) * pixmap.height() * pixmap.depth() / 8;
}

// Gives the picture named `name` to the places of `document` that still show
// it at `shownAs`, and lays them out again.
void handOver(QTextDocument &document, const QString &name, const QSizeF &shownAs, const QVariant &shown)
{
    QList<std::pair<int, int>> places;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextImageFormat format = fragment.charFormat().toImageFormat();
            if (format.isValid() && format.name() == name && shownSizeOf(format) == shownAs)
                places.append({fragment.position(), fragment.length()});
        }
    }
    if (places.isEmpty())
        return;
    document.addResource(QTextDocument::ImageResource, QUrl(name), shown);
    for (const auto &[position, length] : std::as_const(places))
        document.markContentsDirty(position, length);
}

// The pictures of the GUI thread: decoded on workers, kept as pixmaps, and
// handed to the documents that wait for them.
class GuiPictures : public QObject
{
public:
    explicit GuiPictures(QObject *parent)
        : QObject(parent)
    {
    }

    QPixmap decoded(const Picture &picture) const { return m_decoded.value(picture); }

    QPixmap box(const Picture &picture)
    {
        const QImage image = boxFor(picture);
        QPixmap &box = m_boxes[{image.width(), image.height()}];
        if (box.isNull())
            box = QPixmap::fromImage(image);
        return box;
    }

    void request(QTextDocument &document, const QString &name, const Picture &picture)
    {
        QList<Waiter> &waiters = m_waiting[picture];
        for (const Waiter &waiter : std::as_const(waiters)) {
            if (waiter.document == &document && waiter.name == name)
                return;
        }
        waiters.append({&document, name});
        if (waiters.size() > 1)
            return;
        PictureWorkers::run([pictures = QPointer(this), picture, decoder = Shared::instance().decoder()] {
            Unshown failure = Unshown::unreadable;
            QImage image = decodedAt(picture, decoder, &failure);
            return [pictures, picture, image = std::move(image), failure]() mutable {
                if (pictures)
                    pictures->arrived(picture, std::move(image), failure);
            };
        });
    }

private:
    struct Waiter {
        QPointer<QTextDocument> document;
        QString name;
    };

    void arrived(const Picture &picture, QImage image, Unshown failure)
    {
        QPixmap pixmap;
        if (image.isNull()) {
            Shared::instance().addFailure(picture.contents, failure);
        } else {
            pixmap = QPixmap::fromImage(std::move(image));
            keep(picture, pixmap);
        }
        for (const Waiter &waiter : m_waiting.take(picture)) {
            if (!waiter.document)
                continue;
            const QVariant shown
                = pixmap.isNull() ? QVariant(standInFor(*waiter.document, picture.shownAs, failure)) : QVariant(pixmap);
            handOver(*waiter.document, waiter.name, picture.shownAs, shown);
        }
        if (m_waiting.isEmpty())
            m_boxes.clear();
    }

    void keep(const Picture &picture, const QPixmap &pixmap)
    {
        m_decoded.insert(picture, pixmap);
        m_decodedBytes += bytesOf(pixmap);
        // Only pictures no document shows any more go.
        for (auto it = m_decoded.begin(); m_decodedBytes > keptBytes && it != m_decoded.end();) {
            if (it.value().isDetached()) {
                m_decodedBytes -= bytesOf(it.value());
                it = m_decoded.erase(it);
            } else {
                ++it;
            }
        }
    }

    QHash<Picture, QPixmap> m_decoded;
    qint64 m_decodedBytes = 0;
    QHash<Picture, QList<Waiter>> m_waiting;
    // The boxes shown while decodes are under way, one for each size.
    QHash<std::pair<int, int>, QPixmap> m_boxes;
};

bool hasLayout(const QTextDocument &document)
{
    return document.findChild<QAbstractTextDocumentLayout *>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

template <typename Visit> void forEachPicture(const QTextDocument &document, Visit visit)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            const std::optional<TextAttachment> attachment = RichText::attachment(format);
            if (attachment && attachment->isPicture())
                visit(format.toImageFormat(), attachment->contents, it.fragment());
        }
    }
}

// Why a picture is not shown where that is known before decoding it: its
// header (whose claimed size is `claimed`) claims more pixels than the
// readers' limit, or it failed to decode once.
std::optional<Unshown> knownFailure(const QByteArray &contents, const QSize &claimed)
{
    if (claimed.isValid() && !PictureReading::withinLimit(claimed.width(), claimed.height()))
        return Unshown::tooLarge;
    return Shared::instance().failure(contents);
}

// Once laid out, a document is shown or measured: its pictures are decoded.
void watchLayout(QTextDocument &document)
{
    if (document.property(watchedProperty).toBool())
        return;
    document.setProperty(watchedProperty, true);
    // On the thread that lays the document out, whichever that is.
    QObject::connect(
        &document, &QTextDocument::documentLayoutChanged, &document,
        [document = &document] {
            UnshownPictureHandler::install(*document);
            if (!onGuiThread()) {
                ShownPictures::decodeNow(*document);
                return;
            }
            // After the step that made the layout, which may be an edit under way.
            QMetaObject::invokeMethod(
                document, [document] { ShownPictures::showAll(*document); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

} // namespace

namespace ShownPictures {

void show(QTextDocument &document, const QTextImageFormat &format, const QByteArray &contents)
{
    const QUrl name(format.name());
    const QSize claimed = PictureReading::claimedSize(contents);
    if (const std::optional<Unshown> failure = knownFailure(contents, claimed)) {
        document.addResource(QTextDocument::ImageResource, name, standInFor(document, shownSizeOf(format), *failure));
        if (!hasLayout(document))
            watchLayout(document);
        return;
    }
    const Picture picture = pictureFor(format, contents, claimed);
    if (!onGuiThread()) {
        document.addResource(QTextDocument::ImageResource, name, boxFor(picture));
        watchLayout(document);
        return;
    }
    GuiPictures &pictures = applicationInstance<GuiPictures>();
    if (const QPixmap decoded = pictures.decoded(picture); !decoded.isNull()) {
        document.addResource(QTextDocument::ImageResource, name, decoded);
        return;
    }
    document.addResource(QTextDocument::ImageResource, name, pictures.box(picture));
    if (hasLayout(document))
        pictures.request(document, format.name(), picture);
    else
        watchLayout(document);
}

void showAll(QTextDocument &document)
{
    QList<std::pair<int, int>> places;
    forEachPicture(document, [&](const QTextImageFormat &format, const QByteArray &contents,
                                 const QTextFragment &fragment) {
        show(document, format, contents);
        places.append({fragment.position(), fragment.length()});
    });
    if (!hasLayout(document))
        return;
    // Laid out before with another picture, or none.
    for (const auto &[position, length] : std::as_const(places))
        document.markContentsDirty(position, length);
}

void decodeNow(QTextDocument &document)
{
    // Laid out now: a stand-in is drawn by the layout.
    document.documentLayout();
    const Decoder decoder = Shared::instance().decoder();
    forEachPicture(document, [&](const QTextImageFormat &format, const QByteArray &contents, const QTextFragment &) {
        const QSize claimed = PictureReading::claimedSize(contents);
        std::optional<Unshown> failure = knownFailure(contents, claimed);
        QImage image;
        if (!failure) {
            Unshown decodeFailure = Unshown::unreadable;
            image = decodedAt(pictureFor(format, contents, claimed), decoder, &decodeFailure);
            if (image.isNull()) {
                Shared::instance().addFailure(contents, decodeFailure);
                failure = decodeFailure;
            }
        }
        document.addResource(QTextDocument::ImageResource, QUrl(format.name()),
                             failure ? standInFor(document, shownSizeOf(format), *failure) : image);
    });
}

void setDecoder(Decoder decoder)
{
    Shared::instance().setDecoder(std::move(decoder));
}

} // namespace ShownPictures
