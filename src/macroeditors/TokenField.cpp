/*
 * Implements a QTextEdit whose document holds one object replacement character per date token,
 * with the token in that character's format, and plain characters for literal text. render turns
 * an element list into that document and tags every character with its element's index;
 * elementsFromDocument reads the document back, keeping the stored form of literal stretches that
 * still show what was rendered. onContentsChange marks user edits, and finishEditing, on focus
 * loss, converts the edited stretches and renders again. TokenFieldTokenObject measures and paints
 * token characters, and clicking a token asks for its menu instead of moving the caret.
 */
#include "macroeditors/TokenField.h"

#include "macros/DateTokenCatalogue.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextObjectInterface>

namespace {

// The document layout hands characters of this object type to the handler registered in the
// constructor.
constexpr int kTokenObjectType = QTextFormat::UserObject + 17;
// On a token's character: its represented string, its sample and whether it is drawn as a token.
constexpr int kRepresentedProperty = QTextFormat::UserProperty + 1;
constexpr int kDisplayProperty = QTextFormat::UserProperty + 2;
constexpr int kSquaredProperty = QTextFormat::UserProperty + 3;
// On the characters of an element as the field last laid it out: the element's index.
constexpr int kElementIndexProperty = QTextFormat::UserProperty + 4;

// Horizontal space on each side of a boxed token.
constexpr qreal kTokenPadding = 5;

} // namespace

// Lays out and draws the token characters of a token field's document.
class TokenFieldTokenObject : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    // Parented to the field, so it is destroyed with it.
    explicit TokenFieldTokenObject(TokenField *field)
        : QObject(field)
        , m_field(field)
    {
    }

    QSizeF intrinsicSize(QTextDocument *, int, const QTextFormat &format) override
    {
        // Width is the sample's advance plus 10 for a boxed token; height is the font height plus
        // 4. Example: a sample 24 px wide gives a 34 px box.
        const QFontMetricsF metrics(m_field->font());
        const qreal padding = format.boolProperty(kSquaredProperty) ? 2 * kTokenPadding : 0;
        return {metrics.horizontalAdvance(format.stringProperty(kDisplayProperty)) + padding, metrics.height() + 4};
    }

    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int, const QTextFormat &format) override
    {
        const QPalette &palette = m_field->palette();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (format.boolProperty(kSquaredProperty)) {
            QColor fill = palette.color(QPalette::Highlight);
            fill.setAlphaF(0.22f);
            QColor border = palette.color(QPalette::Highlight);
            border.setAlphaF(0.6f);
            QPainterPath path;
            // Inset by 1 px so the border stays inside the character's rect.
            path.addRoundedRect(rect.adjusted(1, 1, -1, -1), 3, 3);
            painter->fillPath(path, fill);
            painter->setPen(border);
            painter->drawPath(path);
        }
        painter->setPen(palette.color(QPalette::Text));
        painter->setFont(m_field->font());
        painter->drawText(rect, Qt::AlignCenter, format.stringProperty(kDisplayProperty));
        painter->restore();
    }

private:
    TokenField *m_field;
};

TokenField::TokenField(QWidget *parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    // Tab moves the focus instead of inserting a tab into the format.
    setTabChangesFocus(true);
    setAcceptDrops(false);
    // Drops are refused on both the widget and its viewport; the drag handlers below ignore them
    // as well.
    viewport()->setAcceptDrops(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // No scroll bars: the field grows instead, through sizeHint.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document()->setDocumentMargin(3);
    // Must happen before any render, or token characters would have no handler to measure and draw
    // them.
    document()->documentLayout()->registerHandler(kTokenObjectType, new TokenFieldTokenObject(this));
    connect(document(), &QTextDocument::contentsChanged, this, &TokenField::onContentsChange);
    // Wrapping changes the document's height; updateGeometry makes the layout ask sizeHint again.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { updateGeometry(); });
}

TokenField::~TokenField() = default;

QString TokenField::displayText(const QString &storedText)
{
    // Example: "%1111%2222" shows as ":=".
    return QString(storedText)
        .replace(QLatin1String("%1111"), QLatin1String(":"))
        .replace(QLatin1String("%2222"), QLatin1String("="));
}

void TokenField::setElementForEditingString(std::function<DateTokenElement(const QString &)> convert)
{
    m_elementForEditingString = std::move(convert);
}

std::optional<TokenField::Elements> TokenField::objectValue() const
{
    if (!m_holdsList)
        return std::nullopt;
    // Read from the document each time, so typed but unfinished text is included.
    return elementsFromDocument();
}

void TokenField::setObjectValue(const std::optional<Elements> &elements)
{
    m_representedString.reset();
    m_holdsList = elements.has_value();
    // Null sets m_holdsList false and renders an empty document; render's flag keeps
    // onContentsChange from setting it back.
    render(elements.value_or(Elements{}));
}

std::optional<QString> TokenField::representedString() const
{
    if (!m_holdsList)
        return std::nullopt;
    // Cached in the mutable member until an edit, setObjectValue or clearRepresentedString resets
    // it.
    if (!m_representedString) {
        QString joined;
        for (const DateTokenElement &element : elementsFromDocument()) {
            // Unchanged literal stretches keep their escapes, while typed ones are joined as
            // typed.
            if (const auto *token = std::get_if<DateToken>(&element))
                joined += token->representedString();
            else
                joined += std::get<QString>(element);
        }
        m_representedString = joined;
    }
    return m_representedString;
}

void TokenField::clearRepresentedString()
{
    m_representedString.reset();
}

int TokenField::caretTokenIndex() const
{
    if (!m_holdsList)
        return -1;
    // The walk finds the first element whose shown end lies past the caret. Example: ["%1111",
    // token, "ab"] show lengths 1, 1 and 2; caret 1 gives 1, caret 3 gives 2, and caret 4 (the
    // end) gives 3, the list's size.
    const int caret = textCursor().selectionStart();
    const Elements elements = elementsFromDocument();
    qsizetype shown = 0;
    for (qsizetype index = 0; index < elements.size(); ++index) {
        const auto *text = std::get_if<QString>(&elements[index]);
        // Literal text by what it shows: "%1111" is the one character ":".
        shown += text ? displayText(*text).size() : 1;
        if (shown > caret)
            return int(index);
    }
    return int(elements.size());
}

void TokenField::render(const Elements &elements, std::optional<int> caret)
{
    // Set for the whole rebuild so clear() and the inserts do not count as user edits.
    m_rendering = true;
    // Kept so elementsFromDocument can tell an untouched literal stretch from a typed one.
    m_rendered = elements;
    document()->clear();
    QTextCursor cursor(document());
    for (qsizetype index = 0; index < elements.size(); ++index) {
        QTextCharFormat format;
        // Every character carries its element's index, so two adjacent literal strings stay apart
        // when read back.
        format.setProperty(kElementIndexProperty, int(index));
        if (const auto *token = std::get_if<DateToken>(&elements[index])) {
            const bool squared = drawsAsToken(*token);
            format.setObjectType(kTokenObjectType);
            format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            format.setProperty(kRepresentedProperty, token->representedString());
            format.setProperty(kDisplayProperty,
                               squared ? token->displayString().value_or(QString()) : token->representedString());
            format.setProperty(kSquaredProperty, squared);
            // A token is the single character U+FFFC, which the registered handler draws.
            cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
        } else {
            cursor.insertText(displayText(std::get<QString>(elements[index])), format);
        }
    }
    QTextCursor placed(document());
    // characterCount includes the closing paragraph separator, so the last caret position is count
    // - 1.
    placed.setPosition(std::clamp(caret.value_or(0), 0, int(document()->characterCount() - 1)));
    setTextCursor(placed);
    // Clears the typing format so text typed next does not start with the last inserted format.
    setCurrentCharFormat(QTextCharFormat());
    m_rendering = false;
}

bool TokenField::drawsAsToken(const DateToken &token)
{
    // Every spelling the catalogue knows ("%y" as well as "%Y").
    return token.label().has_value();
}

// Adjacent literal characters with the same element index (or no index, -1) form one stretch; a
// token character ends the stretch and becomes its own element.
TokenField::Elements TokenField::elementsFromDocument(QList<bool> *edited) const
{
    Elements elements;
    QString group;
    int groupIndex = -1;
    const auto flush = [&] {
        if (group.isEmpty())
            return;
        // Unchanged only if the index names a rendered string that still shows exactly this
        // stretch. Example: "%1111" rendered as ":" and still ":" stays "%1111"; if it now reads
        // ":x", the element is the string ":x", marked edited.
        const bool unchanged = groupIndex >= 0 && groupIndex < m_rendered.size()
            && std::holds_alternative<QString>(m_rendered[groupIndex])
            && displayText(std::get<QString>(m_rendered[groupIndex])) == group;
        // A stretch that still shows what it was keeps its stored form; a typed one is taken as typed.
        elements.append(unchanged ? m_rendered[groupIndex] : DateTokenElement(group));
        if (edited)
            edited->append(!unchanged);
        group.clear();
    };

    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const bool tokenFormat = format.objectType() == kTokenObjectType;
            const int index
                = format.hasProperty(kElementIndexProperty) ? format.intProperty(kElementIndexProperty) : -1;
            for (const QChar character : fragment.text()) {
                // Needs both the object type and U+FFFC.
                if (tokenFormat && character == QChar::ObjectReplacementCharacter) {
                    flush();
                    // The token is rebuilt from its represented string alone.
                    elements.append(DateToken(format.stringProperty(kRepresentedProperty)));
                    if (edited)
                        edited->append(false);
                    continue;
                }
                // A change of index ends the current stretch.
                if (index != groupIndex)
                    flush();
                groupIndex = index;
                group += character;
            }
        }
    }
    // Ends the last stretch, which no following character ends.
    flush();
    return elements;
}

void TokenField::finishEditing()
{
    if (!m_holdsList)
        return;
    QList<bool> edited;
    Elements elements = elementsFromDocument(&edited);
    // A focus change without typing neither re-renders nor signals.
    if (!edited.contains(true))
        return;
    for (qsizetype index = 0; index < elements.size(); ++index) {
        // Without a converter, edited stretches stay strings.
        if (edited[index] && m_elementForEditingString)
            elements[index] = m_elementForEditingString(std::get<QString>(elements[index]));
    }
    m_representedString.reset();
    // The converted list becomes m_rendered, so it counts as unedited next time, and the caret
    // keeps its position.
    render(elements, textCursor().position());
    Q_EMIT contentEdited();
    Q_EMIT editingFinished();
}

void TokenField::onContentsChange()
{
    // Changes made by render are the field's own, not the user's.
    if (m_rendering)
        return;
    // Whatever was kept stands for the old content.
    m_holdsList = true;
    m_representedString.reset();
    Q_EMIT contentEdited();
}

std::optional<int> TokenField::tokenPositionAt(const QPoint &viewportPosition) const
{
    const QPointF documentPosition
        = viewportPosition + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // A fuzzy hit gives the nearest caret position, which can be on either side of a token, so
    // both neighbours are tried.
    const int hit = document()->documentLayout()->hitTest(documentPosition, Qt::FuzzyHit);
    for (int position : {hit - 1, hit}) {
        // Positions before the start or on the closing paragraph separator hold no token.
        if (position < 0 || position + 1 >= document()->characterCount())
            continue;
        QTextCursor cursor(document());
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        if (cursor.selectedText() != QString(QChar::ObjectReplacementCharacter)
            || cursor.charFormat().objectType() != kTokenObjectType)
            continue;
        QTextCursor start(document());
        start.setPosition(position);
        QTextCursor end(document());
        end.setPosition(position + 1);
        const QRect before = cursorRect(start);
        const QRect after = cursorRect(end);
        // The point must lie between the caret rects before and after the character and within its
        // line, so clicks merely near a token do not count.
        if (viewportPosition.x() >= before.left() && viewportPosition.x() <= after.left()
            && viewportPosition.y() >= before.top() && viewportPosition.y() <= before.bottom())
            return position;
    }
    return std::nullopt;
}

bool TokenField::requestTokenMenu(const QPoint &viewportPosition, const QPoint &globalPosition)
{
    const std::optional<int> position = tokenPositionAt(viewportPosition);
    if (!position)
        return false;
    QTextCursor selection(document());
    selection.setPosition(*position);
    selection.setPosition(*position + 1, QTextCursor::KeepAnchor);
    // Only the represented string is read; the token is rebuilt from it.
    const DateToken token(selection.charFormat().stringProperty(kRepresentedProperty));
    // Selecting the token puts caretTokenIndex on it for the menu's handler.
    setTextCursor(selection);
    Q_EMIT tokenMenuRequested(token, globalPosition);
    return true;
}

void TokenField::keyPressEvent(QKeyEvent *event)
{
    // Return does nothing here: a format is one line.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TokenField::mousePressEvent(QMouseEvent *event)
{
    // A left click on a token opens its menu and keeps the caret where it was; other clicks edit
    // as usual.
    if (event->button() == Qt::LeftButton
        && requestTokenMenu(event->position().toPoint(), event->globalPosition().toPoint())) {
        event->accept();
        return;
    }
    QTextEdit::mousePressEvent(event);
}

void TokenField::contextMenuEvent(QContextMenuEvent *event)
{
    // The event's position is in widget coordinates; the hit test needs viewport coordinates.
    if (requestTokenMenu(viewport()->mapFrom(this, event->pos()), event->globalPos())) {
        event->accept();
        return;
    }
    QTextEdit::contextMenuEvent(event);
}

void TokenField::focusOutEvent(QFocusEvent *event)
{
    // A token's menu takes the focus for a moment; the edit is not over then.
    if (event->reason() != Qt::PopupFocusReason)
        finishEditing();
    QTextEdit::focusOutEvent(event);
}

// Any text is accepted; insertFromMimeData makes it literal.
bool TokenField::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasText();
}

void TokenField::insertFromMimeData(const QMimeData *source)
{
    // Pasted text is literal text on one line; token characters from elsewhere carry no token.
    QString text = source->text();
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    // The empty format carries no element index or token type, so the pasted text is treated as
    // typed.
    textCursor().insertText(text, QTextCharFormat());
}

void TokenField::dragEnterEvent(QDragEnterEvent *event)
{
    // Drags are refused, in line with setAcceptDrops(false).
    event->ignore();
}

void TokenField::dragMoveEvent(QDragMoveEvent *event)
{
    event->ignore();
}

void TokenField::dropEvent(QDropEvent *event)
{
    event->ignore();
}

QSize TokenField::sizeHint() const
{
    // Example: font height 16 and margin 3 give 16 + 6 + 6 = 28; an empty document is no taller,
    // so with a 1 px frame the hint is 240 × 30.
    const int frame = 2 * frameWidth();
    // One line of tokens at least, more when the content wraps.
    const int margins = 2 * int(std::ceil(document()->documentMargin()));
    const int oneLine = fontMetrics().height() + 6 + margins;
    const int height = std::max(oneLine, int(std::ceil(document()->size().height())));
    return {240, height + frame};
}

QSize TokenField::minimumSizeHint() const
{
    // Keeps the full height, since the vertical size policy is Fixed.
    return {80, sizeHint().height()};
}

#include "TokenField.moc"
