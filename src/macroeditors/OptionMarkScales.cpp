/*
 * Keeps, for each row of an OptionsListModel, the scale at which that row's default mark is drawn,
 * and animates it between restingScale and defaultScale. follow() runs after every model reset,
 * change of defaults, insertion and removal. It sizes m_marks to the row count and moves each row
 * toward its target: at once after a reset, animated otherwise. Each change of a row's scale emits
 * scaleChanged(row) so the view can repaint that row.
 */
#include "macroeditors/OptionMarkScales.h"

#include "macroeditors/OptionsListModel.h"

#include <QEasingCurve>
#include <QVariantAnimation>

OptionMarkScales::OptionMarkScales(OptionsListModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
    connect(model, &QAbstractItemModel::modelReset, this, [this] { follow(false); });
    connect(model, &OptionsListModel::defaultOptionIndexesChanged, this, [this] { follow(true); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { follow(true); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { follow(true); });
    follow(false);
}

qreal OptionMarkScales::scale(int row) const
{
    // A row outside the known range answers restingScale, so the delegate gets a value even before
    // follow has caught up with the model.
    return row >= 0 && size_t(row) < m_marks.size() ? m_marks[size_t(row)].scale : restingScale;
}

void OptionMarkScales::follow(bool animated)
{
    const int rows = m_model->rowCount();
    // Marks past the new row count get their animations stopped before resize drops them.
    for (size_t row = size_t(rows); row < m_marks.size(); ++row) {
        if (QVariantAnimation *animation = m_marks[row].animation)
            animation->stop();
    }
    m_marks.resize(size_t(rows));
    const OptionsListModel::Indexes defaults = m_model->defaultOptionIndexes();
    for (int row = 0; row < rows; ++row) {
        Mark &mark = m_marks[size_t(row)];
        const bool isDefault = defaults.count(row) > 0;
        // Skips a row already in the right state. When not animating, it also requires the scale
        // to sit exactly at the target. So a reset finishes a mark caught mid-growth at, say, 1.1
        // by setting it to 1.2, while an animated follow leaves that animation running.
        if (isDefault == mark.isDefault && (animated || mark.scale == (isDefault ? defaultScale : restingScale)))
            continue;
        mark.isDefault = isDefault;
        const qreal target = isDefault ? defaultScale : restingScale;
        if (animated) {
            animate(row, target);
        } else {
            if (QVariantAnimation *animation = mark.animation)
                animation->stop();
            mark.scale = target;
            Q_EMIT scaleChanged(row);
        }
    }
}

void OptionMarkScales::animate(int row, qreal to)
{
    Mark &mark = m_marks[size_t(row)];
    // Stopping the running animation also deletes it (DeleteWhenStopped); the new animation starts
    // from the current scale, so a reversal mid-way stays smooth.
    if (QVariantAnimation *running = mark.animation)
        running->stop();
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(mark.scale);
    animation->setEndValue(to);
    animation->setDuration(animationMilliseconds);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this, [this, row, animation](const QVariant &value) {
        // Late values from an animation that was replaced, or for a row that no longer exists, are
        // ignored.
        if (size_t(row) >= m_marks.size() || m_marks[size_t(row)].animation != animation)
            return;
        m_marks[size_t(row)].scale = value.toReal();
        Q_EMIT scaleChanged(row);
    });
    mark.animation = animation;
    // The animation frees itself when it finishes or is stopped, and the QPointer in the Mark then
    // reads null.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
