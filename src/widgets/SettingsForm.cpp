/*
 * Builds the pieces of a settings pane: the pane layout, titled sections, zero-margin columns,
 * dimmed notes, and toggles with notes beneath them. Each builder parents its widgets to the
 * widget it is given, so Qt deletes them with it. Each pane starts with paneLayout, and finishPane
 * goes last so that the stretch sits below every section.
 */
#include "widgets/SettingsForm.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace SettingsForm {

QVBoxLayout *paneLayout(QWidget *pane)
{
    auto *layout = new QVBoxLayout(pane);
    // Installed on the pane itself; 12 pixels separate its sections.
    layout->setSpacing(12);
    return layout;
}

void finishPane(QVBoxLayout *layout)
{
    // Takes the leftover height, so the sections stay at the top.
    layout->addStretch(1);
}

QGroupBox *section(QWidget *parent, const QString &title, const QString &symbol)
{
    auto *box = new QGroupBox(parent);
    auto *layout = new QVBoxLayout(box);
    // An empty title gives no header, and an empty symbol gives no icon. Callers add their rows to
    // the box's layout below any header.
    if (!title.isEmpty()) {
        auto *header = new QWidget(box);
        auto *row = new QHBoxLayout(header);
        row->setContentsMargins(0, 0, 0, 0);
        if (!symbol.isEmpty()) {
            auto *icon = new QLabel(header);
            const int side = box->style()->pixelMetric(QStyle::PM_SmallIconSize);
            // A symbol missing from the theme gives an empty pixmap.
            icon->setPixmap(QIcon::fromTheme(symbol).pixmap(side, side));
            row->addWidget(icon);
        }
        auto *label = new QLabel(title, header);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        row->addWidget(label, 1);
        layout->addWidget(header);
    }
    return box;
}

QVBoxLayout *column(QWidget *widget, int spacing)
{
    auto *layout = new QVBoxLayout(widget);
    // Zero margins keep nested columns aligned with their parent.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QLabel *note(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    // The placeholder role dims the note in a way that follows the palette.
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setFont(noteFont(label));
    return label;
}

QFont noteFont(const QWidget *widget)
{
    QFont font = widget->font();
    // 90% of the widget's point size: 10 pt becomes 9 pt.
    font.setPointSizeF(font.pointSizeF() * 0.9);
    return font;
}

QWidget *toggleWithNote(QCheckBox *toggle, const QString &explanation, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    QVBoxLayout *layout = column(widget);
    // Moves the toggle into the new widget, which then owns it.
    toggle->setParent(widget);
    layout->addWidget(toggle);
    QLabel *label = note(explanation, widget);
    // The indent is the indicator's width plus the label spacing, so the note starts under the
    // toggle's text.
    label->setContentsMargins(toggle->style()->pixelMetric(QStyle::PM_IndicatorWidth)
                                  + toggle->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing),
                              0, 0, 0);
    layout->addWidget(label);
    return widget;
}

void showChecked(QCheckBox *toggle, bool checked)
{
    // Sets the state without emitting toggled, so the toggle's handlers do not run.
    const QSignalBlocker blocker(toggle);
    toggle->setChecked(checked);
}

QWidget *settingLabel(const QString &title, const QString &explanation, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    QVBoxLayout *layout = column(widget);
    layout->addWidget(new QLabel(title, widget));
    // An empty explanation gives the title alone.
    if (!explanation.isEmpty())
        layout->addWidget(note(explanation, widget));
    return widget;
}

} // namespace SettingsForm
