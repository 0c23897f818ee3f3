#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class OptionsListModel;
class QVariantAnimation;

// How large each row's default mark is drawn: a mark that is the default is
// drawn slightly enlarged for as long as it stays the default, growing to
// that size and shrinking back with a short animation. Rows are known by
// their position, as the options list knows them.
class OptionMarkScales : public QObject
{
    Q_OBJECT

public:
    static constexpr qreal restingScale = 1.0;
    static constexpr qreal defaultScale = 1.2;
    static constexpr int animationMilliseconds = 180;

    explicit OptionMarkScales(OptionsListModel *model, QObject *parent = nullptr);

    // The scale to draw the mark of `row` at now.
    qreal scale(int row) const;

Q_SIGNALS:
    void scaleChanged(int row);

private:
    struct Mark {
        bool isDefault = false;
        qreal scale = restingScale;
        QPointer<QVariantAnimation> animation;
    };

    // Brings every row's mark to its target: at once when the page is
    // filled anew, animated when a mark is set or cleared.
    void follow(bool animated);
    void animate(int row, qreal to);

    OptionsListModel *m_model;
    std::vector<Mark> m_marks;
};
