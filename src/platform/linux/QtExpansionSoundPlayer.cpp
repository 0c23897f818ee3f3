#include "platform/linux/QtExpansionSoundPlayer.h"

#include "platform/Log.h"
#include "platform/linux/WaveFile.h"

#include <QAudioOutput>
#include <QFile>
#include <QMediaPlayer>
#include <QMimeDatabase>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include <memory>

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

// A compressed audio file's duration from the media backend, answered when
// the backend has loaded it (or given up), without waiting in a nested loop.
void probeDuration(const QString &file, ExpansionSoundPlayer::DurationAnswer done)
{
    auto *player = new QMediaPlayer;
    auto answered = std::make_shared<bool>(false);
    const auto answer = [player, answered, done = std::move(done)] {
        if (*answered)
            return;
        *answered = true;
        std::optional<double> seconds;
        if (player->mediaStatus() == QMediaPlayer::LoadedMedia && player->error() == QMediaPlayer::NoError)
            seconds = player->duration() / 1000.0;
        player->deleteLater();
        done(seconds);
    };
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player, [answer](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::InvalidMedia)
            answer();
    });
    QObject::connect(player, &QMediaPlayer::errorOccurred, player, answer);
    QTimer::singleShot(kProbeTimeoutMs, player, answer);
    player->setSource(urlOf(file));
    if (player->mediaStatus() == QMediaPlayer::LoadedMedia)
        QTimer::singleShot(0, player, answer);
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

void QtExpansionSoundPlayer::durationOf(const QString &file, DurationAnswer done)
{
    const std::optional<QByteArray> header = readHeader(file);
    if (!header) {
        done(std::nullopt);
        return;
    }
    if (header->startsWith("RIFF")) {
        QFile input(pathOf(file));
        done(input.open(QIODevice::ReadOnly) ? WaveFile::duration(input.readAll()) : std::nullopt);
        return;
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFileNameAndData(pathOf(file), *header);
    if (!type.name().startsWith(QLatin1String("audio/"))) {
        done(std::nullopt);
        return;
    }
    probeDuration(file, std::move(done));
}
