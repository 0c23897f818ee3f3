#include "editor/AnimatedGifView.h"

#include <QMovie>
#include <QResizeEvent>

AnimatedGifView::AnimatedGifView(const QString &url, QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setGif(url);
}

void AnimatedGifView::setGif(const QString &url)
{
    delete m_movie;
    m_movie = new QMovie(url, QByteArray(), this);
    m_movie->setCacheMode(QMovie::CacheAll);
    // Played again at every end: the animation repeats without end, whatever
    // the file asks. Only a movie that showed a frame starts again, and from
    // the event loop: one whose frames can't be read ends inside start(), and
    // starting it again there would recurse until the stack ran out.
    connect(
        m_movie, &QMovie::finished, m_movie,
        [movie = m_movie.data()] {
            if (movie->frameCount() > 0 && !movie->currentImage().isNull())
                movie->start();
        },
        Qt::QueuedConnection);
    m_movie->setScaledSize(size());
    setMovie(m_movie);
    m_movie->start();
}

void AnimatedGifView::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (m_movie)
        m_movie->setScaledSize(event->size());
}
