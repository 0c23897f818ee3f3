#pragma once

#include "store/RecordPointer.h"
#include "store/Snippet.h"

#include <QColor>
#include <QWidget>

#include <functional>

class AbbreviationSettingsModel;
class QGraphicsOpacityEffect;
class QLabel;
class QLineEdit;
class QToolButton;

// The compact abbreviation editor of a snippet list row. At rest it shows the
// abbreviation as a small tinted label (or nothing); under the pointer it
// becomes a text field, and an empty one offers a "plus" button. The text is
// validated and stored when the field loses the focus or Return is pressed in
// it; a rejected text is reported in the "Abbreviation Error" alert, after
// which the field shows the stored abbreviation again, takes the focus back
// and blinks.
class AbbreviationTextFieldView : public QWidget
{
    Q_OBJECT

public:
    AbbreviationTextFieldView(Snippet *snippet, bool isHovering, QWidget *parent = nullptr);
    // The field as a snippet list row opens it under the pointer; `finished` as for setOnFinished.
    static AbbreviationTextFieldView *forListRow(Snippet *snippet, QWidget *parent, std::function<void()> finished);

    // Called once the field has stored what the user left in it, once per
    // edit (not when it reports a rejected text: the field then takes the
    // focus back).
    void setOnFinished(std::function<void()> finished) { m_onFinished = std::move(finished); }

    AbbreviationSettingsModel *model() const { return m_model; }
    QLineEdit *textField() const { return m_field; }
    QLabel *staticLabel() const { return m_label; }
    QToolButton *addButton() const { return m_addButton; }
    bool isHovering() const { return m_isHovering; }
    void setHovering(bool hovering);
    bool fieldHasFocus() const;
    // Whether the text field is drawn (it may be there but transparent).
    bool fieldIsShown() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void updateForm();
    // `background` with `amount` of the text colour mixed in, opaque.
    // `background` moved `amount` of the way to the window's ink, as far as
    // `text` on it still reads: on a dark palette the ink is light, like the text.
    QColor tinted(const QColor &background, double amount, const QColor &text) const;
    void submit();
    // Validates and stores the text, or reports it; tells the host once it is stored.
    void finishEditing();
    void presentAlert();
    void alertDismissed();

    // Forgotten when the record goes away.
    RecordPointer<Snippet> m_snippet;
    AbbreviationSettingsModel *m_model = nullptr;
    QLineEdit *m_field = nullptr;
    QGraphicsOpacityEffect *m_fieldOpacity = nullptr;
    QLabel *m_label = nullptr;
    QToolButton *m_addButton = nullptr;
    bool m_isHovering = false;
    std::function<void()> m_onFinished;
    // Whether the host has been told of this edit's end (Return, then the focus leaving).
    bool m_finishReported = false;
};
