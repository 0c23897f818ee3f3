#pragma once

#include <QLabel>
#include <QMovie>
#include <QPointer>

// Shows an animated GIF from a file, repeating without end, scaled to fill its own size.
class AnimatedGifView : public QLabel
{
    Q_OBJECT

public:
    explicit AnimatedGifView(const QString &url, QWidget *parent = nullptr);

    // Loads the GIF from `url` again.
    void setGif(const QString &url);
    QMovie *movie() const { return m_movie; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QMovie> m_movie;
};
