#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

// One choice of an options macro in the fill-in window
// (SnippetMacroReplacementAndPreviewView::MacroOption). The full title goes
// into the finished text; the window shows the shortened one.
class FillInMacroOption : public QObject
{
    Q_OBJECT

public:
    explicit FillInMacroOption(const QString &title, bool isChecked = false);

    // Names the option's row for keyboard focus.
    QUuid id() const { return m_id; }

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString shortenedTitle() const { return m_shortenedTitle; }
    void setShortenedTitle(const QString &title);
    // A default choice, or ticked by the user (multiple choice).
    bool isChecked() const { return m_isChecked; }
    void setIsChecked(bool checked);

    // The title cut to 40 user-perceived characters plus "…" when longer.
    static QString shortened(const QString &title);

    // "<MacroOption: title = … isChecked = true>"
    QString debugDescription() const;

Q_SIGNALS:
    void titleChanged();
    void shortenedTitleChanged();
    void isCheckedChanged(bool checked);

private:
    QUuid m_id;
    QString m_title;
    QString m_shortenedTitle;
    bool m_isChecked = false;
};

// Options are equal when their titles are.
inline bool sameOption(const FillInMacroOption &a, const FillInMacroOption &b)
{
    return a.title() == b.title();
}
