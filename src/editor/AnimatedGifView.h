#pragma once

#include <QByteArray>
#include <QImage>
#include <QLabel>
#include <QTimer>

#include <memory>
#include <optional>

// Shows an animated GIF from a file, repeating without end, scaled to fill its own size.
//
// The file's canvas and every frame are checked against the image readers'
// limit before anything is decoded: a GIF that claims more is not played and
// says why. Frames are decoded one at a time on a worker, at the view's size,
// and each is dropped once the next is shown: what playing keeps is two
// frames of the view's size, however many frames the file has, and the
// window's thread only puts each frame up.
class AnimatedGifView : public QLabel
{
    Q_OBJECT

public:
    explicit AnimatedGifView(const QString &url, QWidget *parent = nullptr);
    ~AnimatedGifView() override;

    // Loads the GIF from `url` again.
    void setGif(const QString &url);

    // Frames are still coming: false once a file without a readable frame has
    // ended, and for one that is not played.
    bool isPlaying() const { return m_playing; }
    // The bytes of the decoded frames held for playing.
    qint64 keptFrameBytes() const;

Q_SIGNALS:
    // A frame was put up; `index` counts from 0 at each start of the file.
    void frameShown(int index);

private:
    struct Decoder;
    struct Frame {
        QImage image;
        int delayMs = 0;
        int index = 0;
    };

    void decodeNext();
    void frameDecoded(const Frame &frame);
    void showNext();

    std::shared_ptr<Decoder> m_decoder;
    QTimer m_frameTimer;
    // The frame after the one shown, once decoded.
    std::optional<Frame> m_next;
    bool m_decoding = false;
    bool m_playing = false;
};
