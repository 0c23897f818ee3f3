#pragma once

#include <QPushButton>
#include <QWidget>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QToolButton;

// One blacklisted term as a small tag: accent-coloured while the pointer is
// over it or while the add field holds exactly this term, and a click
// removes the first entry of the list that equals it.
class BlackListItemView : public QPushButton
{
    Q_OBJECT

public:
    BlackListItemView(const QString &term, QWidget *parent = nullptr);

    QString term() const { return m_term; }
    // The add field holds this very term.
    void setMatchesNewTerm(bool matches);
    bool isHighlighted() const { return m_hovered || m_matchesNewTerm; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_term;
    bool m_hovered = false;
    bool m_matchesNewTerm = false;
};

// The Correction tab: the two text corrections and the capitalisation
// blacklist. The corrections need both Abbreviations and Auto-Paste; while
// either is off a warning says so and the sections are disabled. While the
// blacklist is shown, every change of it is written to the key-value store.
class TextCorrectionSettingsView : public QWidget
{
    Q_OBJECT

public:
    explicit TextCorrectionSettingsView(QWidget *parent = nullptr);

    QWidget *warning() const { return m_warning; }
    QCheckBox *doubleCapitalsToggle() const { return m_doubleCapitals; }
    QCheckBox *sentencesToggle() const { return m_sentences; }
    QGroupBox *blackListGroup() const { return m_blackList; }
    QToolButton *defaultsMenuButton() const { return m_defaults; }
    QLineEdit *newTermField() const { return m_newTerm; }
    QToolButton *addButton() const { return m_add; }
    QList<BlackListItemView *> tags() const;

    // Whether the add button takes the field's text: at least two
    // characters, ending with a period, and not blank.
    static bool canAddTerm(const QString &term);

private:
    QGroupBox *buildBlackList(QWidget *parent);
    void showSettings();
    void showBlackList();
    void addTerm();
    void blackListChanged();

    QWidget *m_warning = nullptr;
    QWidget *m_doubleCapitalsSection = nullptr;
    QWidget *m_sentencesSection = nullptr;
    QCheckBox *m_doubleCapitals = nullptr;
    QCheckBox *m_sentences = nullptr;
    QGroupBox *m_blackList = nullptr;
    QToolButton *m_defaults = nullptr;
    QWidget *m_tagGrid = nullptr;
    QGridLayout *m_tagLayout = nullptr;
    QLineEdit *m_newTerm = nullptr;
    QToolButton *m_add = nullptr;
};
