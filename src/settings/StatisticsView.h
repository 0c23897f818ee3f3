#pragma once

#include <QImage>
#include <QWidget>

class UsageRecord;
class QLabel;
class QPushButton;
class QToolButton;

// The statistics sheet: how much typing the snippets have saved, with a
// picture of the same card, in the first person, to share.
class StatisticsView : public QWidget
{
    Q_OBJECT

public:
    // The card: the application icon over the sentence of the saved time.
    class StatisticsContentView : public QWidget
    {
    public:
        StatisticsContentView(UsageRecord *user, bool useYou, QWidget *parent = nullptr);
        QLabel *sentence() const { return m_sentence; }

    private:
        QLabel *m_sentence;
    };

    // The picture is drawn at three pixels per point.
    static constexpr int kPictureScale = 3;

    explicit StatisticsView(QWidget *parent = nullptr);

    // The first-person card of the current user record as a picture; null without a record.
    static QImage sharedPicture();

    StatisticsContentView *content() const { return m_content; }
    QToolButton *shareButton() const { return m_share; }
    QPushButton *okButton() const { return m_ok; }

private:
    StatisticsContentView *m_content = nullptr;
    QToolButton *m_share = nullptr;
    QPushButton *m_ok = nullptr;
};
