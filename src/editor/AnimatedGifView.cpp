#include "editor/AnimatedGifView.h"

#include "platform/Log.h"
#include "richtext/PictureReading.h"
#include "richtext/PictureWorkers.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPointer>

namespace {

// Frames asking for less than this are shown for 100 ms, as GIFs are
// commonly played: a delay of 0 would otherwise show frames as fast as they
// decode.
constexpr int kShortestDelayMs = 20;
constexpr int kShortDelayPlayedMs = 100;

// A frame due goes before the pictures of texts that wait to be decoded.
constexpr int kFramePriority = 1;

} // namespace

// Reads the file's frames in order, starting again after the last. Used by
// one worker task at a time; the next task is started from the window's
// thread once the last one's frame has arrived there.
struct AnimatedGifView::Decoder {
    explicit Decoder(const QByteArray &gif)
        : bytes(gif)
    {
        restart();
    }
    void restart()
    {
        reader.reset();
        buffer.close();
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        reader = std::make_unique<QImageReader>(&buffer, "gif");
        index = 0;
    }
    // The next frame scaled to `size`; none when the file has no frame to read.
    std::optional<Frame> next(QSize size)
    {
        QImage image = reader->read();
        if (image.isNull() && index > 0) {
            restart();
            image = reader->read();
        }
        if (image.isNull())
            return std::nullopt;
        Frame frame;
        frame.delayMs = reader->nextImageDelay();
        frame.index = index++;
        // Scaled here, and the decoder's own picture let go before the next
        // frame: otherwise decoding that frame would copy the whole canvas.
        frame.image = size.isEmpty() ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return frame;
    }

    const QByteArray bytes;
    QBuffer buffer;
    std::unique_ptr<QImageReader> reader;
    int index = 0;
};

AnimatedGifView::AnimatedGifView(const QString &url, QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    m_frameTimer.setSingleShot(true);
    connect(&m_frameTimer, &QTimer::timeout, this, &AnimatedGifView::showNext);
    setGif(url);
}

AnimatedGifView::~AnimatedGifView() = default;

void AnimatedGifView::setGif(const QString &url)
{
    m_frameTimer.stop();
    m_next.reset();
    m_decoder.reset();
    m_decoding = false;
    m_playing = false;
    clear();
    setScaledContents(false);
    QFile file(url);
    if (!file.open(QIODevice::ReadOnly)) {
        Log::error("gIfOpn1", url + QStringLiteral(": ") + file.errorString());
        return;
    }
    const QByteArray gif = file.readAll();
    if (!PictureReading::fitsReaders(gif)) {
        setText(PictureReading::tooLargeProblem());
        return;
    }
    // The frame shown stretches to the view's size until the next comes at that size.
    setScaledContents(true);
    m_decoder = std::make_shared<Decoder>(gif);
    m_playing = true;
    decodeNext();
}

qint64 AnimatedGifView::keptFrameBytes() const
{
    const QPixmap shown = pixmap();
    return qint64(shown.width()) * shown.height() * shown.depth() / 8 + (m_next ? m_next->image.sizeInBytes() : 0);
}

void AnimatedGifView::decodeNext()
{
    if (m_decoding || !m_decoder)
        return;
    m_decoding = true;
    const QPointer<AnimatedGifView> self(this);
    PictureWorkers::run(
        [self, decoder = m_decoder, size = size()] {
            std::optional<Frame> frame = decoder->next(size);
            // Handed over on the window's thread, where the view may be gone by now.
            return [self, decoder, frame = std::move(frame)] {
                AnimatedGifView *view = self.data();
                if (!view || view->m_decoder != decoder)
                    return;
                view->m_decoding = false;
                if (!frame) {
                    // No frame could be read: the animation ends here.
                    view->m_playing = false;
                    view->m_decoder.reset();
                    return;
                }
                view->frameDecoded(*frame);
            };
        },
        kFramePriority);
}

void AnimatedGifView::frameDecoded(const Frame &frame)
{
    m_next = frame;
    if (!m_frameTimer.isActive())
        showNext();
}

void AnimatedGifView::showNext()
{
    if (!m_next) {
        // The frame is late: it is shown as soon as it comes.
        decodeNext();
        return;
    }
    const Frame frame = *std::exchange(m_next, std::nullopt);
    setPixmap(QPixmap::fromImage(frame.image));
    m_frameTimer.start(frame.delayMs < kShortestDelayMs ? kShortDelayPlayedMs : frame.delayMs);
    Q_EMIT frameShown(frame.index);
    decodeNext();
}
