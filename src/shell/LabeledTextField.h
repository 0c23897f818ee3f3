#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The text field of the settings panes and sheets: a title, the field, an
// optional placeholder, and optionally a field that grows vertically with its
// text. With `showBorderOnHover` the field has no border except while the
// pointer is over it.
class LabeledTextField : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    LabeledTextField(const QString &title, const QString &text, const std::optional<QString> &prompt = std::nullopt,
                     std::optional<Qt::Orientation> axis = std::nullopt, bool showBorderOnHover = false,
                     QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);

    QString title() const;
    // For a row whose own label already names the field: the title is not
    // shown again beside it and stays the field's accessible name.
    void hideTitle();
    QString placeholderText() const;
    bool showsBorder() const;
    // The editing widget: a QLineEdit, or a QPlainTextEdit for a vertical axis.
    QWidget *editor() const;

Q_SIGNALS:
    void textChanged(const QString &text);

protected:
    bool event(QEvent *event) override;

private:
    void setShowBorder(bool show);
    void updateBorderStyle();
    void fitHeightToText();

    QLabel *m_title = nullptr;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_multiline = nullptr;
    bool m_showBorderOnHover = false;
    bool m_showBorder = false;
};
