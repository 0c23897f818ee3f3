#pragma once

#include "macroeditors/TokenField.h"
#include "macros/MacroType.h"

#include <QWidget>

class QLabel;
class QMenu;
class QToolButton;

// The editor of one custom date or time format: a token field with a token
// per date component and literal text between them, an add button whose menu
// appends a component, and on each token a menu of its display variants.
// Every edit hands the new format text out through customFormatChanged().
class CustomDateFormatEditor : public QWidget
{
    Q_OBJECT

public:
    explicit CustomDateFormatEditor(CustomFormatType customFormatType,
                                                              QWidget *parent = nullptr);
    ~CustomDateFormatEditor() override;

    CustomFormatType customFormatType() const { return m_customFormatType; }
    QString customFormat() const { return m_customFormat; }
    // The bound format text. Shown at once unless it is what the field already holds.
    void setCustomFormat(const QString &customFormat);

    // Whether the format is empty: such a custom part inserts nothing.
    bool isEmpty() const { return m_customFormat.isEmpty(); }
    // The note shown under an empty format.
    QLabel *emptyFormatNote() const { return m_emptyFormatNote; }

    TokenField *dateCustomTokenField() const { return m_dateCustomTokenField; }
    QToolButton *addCustomDateTokenButton() const { return m_addCustomDateTokenButton; }
    QMenu *dateCustomMenu() const { return m_dateCustomMenu; }

    // Appends the component `representedString` ("%dd") at the end.
    void addCustomDateToken(const QString &representedString);
    // Replaces the token under the caret by the variant `representedString`.
    void editCustomDateToken(const QString &representedString);
    // The menu of a token's variants, or none for a token of no known component.
    QMenu *menuForToken(const DateToken &token, QWidget *parent) const;
    // What typed text becomes: the component whose sample it is, else literal
    // text with ":" and "=" in their stored form.
    static DateTokenElement elementForEditingString(const QString &text);

Q_SIGNALS:
    void customFormatChanged(const QString &customFormat);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load();
    void showEmptyFormatNote();
    void writeBack();
    void onTextEdited();
    void onEditingFinished();
    // Literal text holding a "%" read as the format reads it: a "%" and the
    // run of one letter after it are a component. None when no literal text
    // holds one; `refused` tells that a "%" began no known component (it is
    // left out of the result).
    std::optional<TokenField::Elements> readLiteralText(bool *refused) const;

    CustomFormatType m_customFormatType;
    QString m_customFormat;
    TokenField *m_dateCustomTokenField = nullptr;
    QToolButton *m_addCustomDateTokenButton = nullptr;
    QMenu *m_dateCustomMenu = nullptr;
    QLabel *m_emptyFormatNote = nullptr;
};
