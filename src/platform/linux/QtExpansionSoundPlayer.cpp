#include "platform/linux/QtExpansionSoundPlayer.h"

#include "platform/Log.h"
#include "platform/linux/WaveFile.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QFile>
#include <QMediaPlayer>
#include <QMimeDatabase>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int kProbeTimeoutMs = 3000;

QUrl urlOf(const QString &file)
{
    if (file.startsWith(QLatin1String(":/")))
        return QUrl(QLatin1String("qrc") + file);
    if (file.startsWith(QLatin1String("qrc:")))
        return QUrl(file);
    return QUrl::fromLocalFile(file);
}

QString pathOf(const QString &file)
{
    return file.startsWith(QLatin1String("qrc:")) ? file.mid(3) : file;
}

std::optional<QByteArray> readHeader(const QString &file)
{
    QFile input(pathOf(file));
    if (!input.open(QIODevice::ReadOnly))
        return std::nullopt;
    return input.read(1 << 16);
}

// A compressed audio file's duration from the media backend.
std::optional<double> probeDuration(const QString &file)
{
    QMediaPlayer player;
    QEventLoop loop;
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, [&loop](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::InvalidMedia)
            loop.quit();
    });
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(kProbeTimeoutMs, &loop, &QEventLoop::quit);
    player.setSource(urlOf(file));
    if (player.mediaStatus() != QMediaPlayer::LoadedMedia)
        loop.exec();
    if (player.mediaStatus() != QMediaPlayer::LoadedMedia || player.error() != QMediaPlayer::NoError)
        return std::nullopt;
    return player.duration() / 1000.0;
}

} // namespace

QtExpansionSoundPlayer::QtExpansionSoundPlayer() = default;
QtExpansionSoundPlayer::~QtExpansionSoundPlayer() = default;

bool QtExpansionSoundPlayer::load(const QString &file)
{
    const std::optional<QByteArray> header = readHeader(file);
    if (!header)
        return false;
    if (header->startsWith("RIFF")) {
        if (header->mid(8, 4) != "WAVE")
            return false;
        if (!m_effect)
            m_effect = std::make_unique<QSoundEffect>();
        m_effect->setSource(urlOf(file));
        m_useEffect = true;
        return true;
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFileNameAndData(pathOf(file), *header);
    if (!type.name().startsWith(QLatin1String("audio/")))
        return false;
    if (!m_mediaPlayer) {
        m_mediaPlayer = std::make_unique<QMediaPlayer>();
        m_audioOutput = std::make_unique<QAudioOutput>();
        m_mediaPlayer->setAudioOutput(m_audioOutput.get());
    }
    m_mediaPlayer->setSource(urlOf(file));
    m_useEffect = false;
    return true;
}

void QtExpansionSoundPlayer::play()
{
    if (m_useEffect && m_effect) {
        m_effect->play();
    } else if (m_mediaPlayer) {
        m_mediaPlayer->setPosition(0);
        m_mediaPlayer->play();
    }
}

std::optional<double> QtExpansionSoundPlayer::durationOf(const QString &file)
{
    const std::optional<QByteArray> header = readHeader(file);
    if (!header)
        return std::nullopt;
    if (header->startsWith("RIFF")) {
        QFile input(pathOf(file));
        if (!input.open(QIODevice::ReadOnly))
            return std::nullopt;
        return WaveFile::duration(input.readAll());
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFileNameAndData(pathOf(file), *header);
    if (!type.name().startsWith(QLatin1String("audio/")))
        return std::nullopt;
    return probeDuration(file);
}
