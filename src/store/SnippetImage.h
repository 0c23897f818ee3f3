#pragma once

#include "store/RecordPointer.h"
#include "store/Snippet.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

// One image of an image snippet: its file bytes as stored in the snippet's
// text, its uniform type ("public.png"), and the picture, decoded in the background.
class SnippetImage : public QObject
{
    Q_OBJECT

public:
    // Starts decoding `imageData`.
    SnippetImage(const QString &fileType, const QByteArray &imageData, Snippet *snippet);

    QString fileType() const { return m_fileType; }
    QByteArray imageData() const { return m_imageData; }
    Snippet *snippet() const { return m_snippet; }
    // Null until decoding has finished (or when the data is no picture).
    QImage image() const { return m_image; }
    bool isLoaded() const { return m_loaded; }
    // Whether the picture claims more pixels than the image readers' limit: it is never decoded.
    bool isTooLarge() const { return m_tooLarge; }
    // Whether every decoder has had its turn: Qt's readers when loaded, and
    // the one a view may try after them (HEIC) once it has kept its answer.
    bool isDecodingSettled() const { return m_decodingSettled; }
    // Keeps what the last decoder made of the picture, so that no view decodes it again.
    void keepDecoded(const QImage &picture, bool tooLarge);
    // Lets the decoded picture go once no view shows it (a big picture takes
    // hundreds of megabytes); `decode` makes it again. A picture that could
    // not be decoded stays as it is and is never decoded again.
    void forgetPicture();
    // Decodes the picture in the background unless it is there or on its way.
    void decode();
    bool isAnimated() const;

    // Writes the bytes to a new file in a private temporary folder; an empty string on failure.
    QString fileURL() const;

    // Both without a picture, or both with the same picture object.
    bool operator==(const SnippetImage &other) const;

Q_SIGNALS:
    void imageLoaded();

private:
    void loadImage(const QByteArray &data);
    static void publish(SnippetImage *image, const QImage &decoded, bool tooLarge);

    QString m_fileType;
    QByteArray m_imageData;
    RecordPointer<Snippet> m_snippet;
    QImage m_image;
    bool m_loaded = false;
    bool m_tooLarge = false;
    bool m_decodingSettled = false;
    bool m_decoding = false;
    // A view waits for the picture: one that arrives after `forgetPicture` is dropped.
    bool m_wanted = true;
};
