#pragma once

#include <QString>

class QCheckBox;
class QFont;
class QGroupBox;
class QLabel;
class QVBoxLayout;
class QWidget;

// The pieces every settings pane is laid out with: a grouped form of
// sections that does not scroll, titles with an explanation under them in
// the smaller secondary style.
namespace SettingsForm {

// The pane's own column; sections are added to it top to bottom.
QVBoxLayout *paneLayout(QWidget *pane);
// Keeps the sections at the top of a taller window.
void finishPane(QVBoxLayout *layout);
// A section of the form (its layout a column), with a header of title and themed symbol when a title is given.
QGroupBox *section(QWidget *parent, const QString &title = {}, const QString &symbol = {});
// A leading-aligned column with 5 points between its rows.
QVBoxLayout *column(QWidget *widget, int spacing = 5);
// An explanation in the smaller secondary style, wrapped.
QLabel *note(const QString &text, QWidget *parent);
// The font of the notes, for a widget that reads as one of them.
QFont noteFont(const QWidget *widget);
// A toggle with its explanation under its title.
QWidget *toggleWithNote(QCheckBox *toggle, const QString &explanation, QWidget *parent);
// Shows a stored value without writing it back.
void showChecked(QCheckBox *toggle, bool checked);
// A setting's label: its title and, under it, its explanation.
QWidget *settingLabel(const QString &title, const QString &explanation, QWidget *parent);

} // namespace SettingsForm
