#pragma once

#include "macros/MacroInterpreter.h"

#include <QList>
#include <QTextEdit>

#include <functional>
#include <optional>

// A field of date-component tokens and literal text: the editor of a custom
// date or time format. Its content is a list of elements (tokens and literal
// strings in their stored form, ":" as "%1111" and "=" as "%2222"); each token
// is drawn as a rounded box with its sample value.
//
// Text the user types stays as typed until the field loses focus; then each
// edited stretch of literal text is turned into an element by
// `elementForEditingString` (by default it stays a string).
class TokenField : public QTextEdit
{
    Q_OBJECT

public:
    using Elements = QList<DateTokenElement>;

    explicit TokenField(QWidget *parent = nullptr);
    ~TokenField() override;

    // The element list, or none while the field has never held one.
    std::optional<Elements> objectValue() const;
    // Replaces the content and forgets the kept represented string.
    void setObjectValue(const std::optional<Elements> &elements);

    // The stored forms of the elements joined in order, kept until the content
    // changes or clearRepresentedString(); none while the field holds no list.
    std::optional<QString> representedString() const;
    void clearRepresentedString();

    // The index of the element at the start of the selection: a token counts
    // as one character, literal text by the length it shows. -1 without a list.
    int caretTokenIndex() const;

    // What a literal element shows: the stored escapes as ":" and "=".
    static QString displayText(const QString &storedText);
    // Whether a token is drawn as a token with its sample: one of a known
    // component. Others show their represented string as plain text.
    static bool drawsAsToken(const DateToken &token);

    void setElementForEditingString(std::function<DateTokenElement(const QString &)> convert);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The user changed the content (typing, deleting, finishing an edit).
    void contentEdited();
    // The field left an edit of typed text (after its contentEdited()).
    void editingFinished();
    // The user clicked a token or asked for its context menu; the token is
    // selected so that caretTokenIndex() points at it.
    void tokenMenuRequested(const DateToken &token, const QPoint &globalPosition);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Builds the document from the elements; the caret goes to `caret` when given.
    void render(const Elements &elements, std::optional<int> caret = std::nullopt);
    // Turns the stretches the user typed into elements.
    void finishEditing();
    // The element list as the document holds it; `edited` tells which strings were typed.
    Elements elementsFromDocument(QList<bool> *edited = nullptr) const;
    std::optional<int> tokenPositionAt(const QPoint &viewportPosition) const;
    bool requestTokenMenu(const QPoint &viewportPosition, const QPoint &globalPosition);
    void onContentsChange();

    bool m_holdsList = false;
    Elements m_rendered;
    mutable std::optional<QString> m_representedString;
    std::function<DateTokenElement(const QString &)> m_elementForEditingString;
    bool m_rendering = false;
};
