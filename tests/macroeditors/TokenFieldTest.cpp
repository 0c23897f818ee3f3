/*
 * Tests TokenField, a text field whose value is a list of elements, each either literal text or a
 * DateToken, and CustomDateFormatEditor, which hosts one. The shown helper renders tokens as
 * "[sample]" and literal text by its display text, so checks match what the user sees. The field
 * tests cover the joined stored string, mapping a caret position to an element index, and refusing
 * Return and drops. The editor tests cover loading without emitting customFormatChanged, the add
 * and token menus, and typed text turning into elements once focus leaves, including refused "%"
 * signs.
 */
#include "macroeditors/CustomDateFormatEditor.h"
#include "macroeditors/TokenField.h"
#include "macros/DateTokenCatalogue.h"
#include "support/TestEnvironment.h"

#include <QAbstractTextDocumentLayout>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include <memory>

namespace {

using Elements = TokenField::Elements;

// The sample a catalogue key shows for the example date; the result of lookup is dereferenced, so
// only keys the catalogue knows may be passed.
QString exampleOf(const QString &key)
{
    return DateTokenCatalogue::lookup(key)->exampleDateComponent;
}

// What the field shows, tokens as "[sample]".
QString shown(const TokenField &field)
{
    QString text;
    // An empty value counts as no elements. A token without a display string falls back to its
    // represented string, and literal text goes through displayText, so a stored "%1111" appears
    // as ":" (compare the escaped caret cases).
    for (const DateTokenElement &element : field.objectValue().value_or(Elements{})) {
        if (const auto *token = std::get_if<DateToken>(&element))
            text += QLatin1Char('[') + token->displayString().value_or(token->representedString()) + QLatin1Char(']');
        else
            text += TokenField::displayText(std::get<QString>(element));
    }
    return text;
}

// Places a collapsed cursor at a document position. Each token takes one position, so in
// dayAndMonth positions 0–3 are "Day ", 4 is the day token, 5 the ":" and 6 the month token.
void placeCaret(TokenField &field, int position)
{
    QTextCursor cursor(field.document());
    cursor.setPosition(position);
    field.setTextCursor(cursor);
}

class TokenFieldTest : public IsolatedTest
{
protected:
    // "Day ", the day token, a stored ":" and the month token.
    const Elements dayAndMonth{QStringLiteral("Day "), DateToken(QStringLiteral("%dd")), QStringLiteral("%1111"),
                               DateToken(QStringLiteral("%MMMM"))};
};

// An empty field has no represented string and caret index -1; after that, each setObjectValue or
// typed edit changes the joined stored forms.
TEST_F(TokenFieldTest, RepresentedStringJoinsTheStoredFormsAndFollowsEveryEdit)
{
    TokenField field;
    EXPECT_EQ(field.representedString(), std::nullopt);
    EXPECT_EQ(field.caretTokenIndex(), -1);

    field.setObjectValue(dayAndMonth);
    EXPECT_EQ(field.representedString(), QStringLiteral("Day %dd%1111%MMMM"));
    EXPECT_EQ(shown(field),
              QStringLiteral("Day [%1]:[%2]").arg(exampleOf(QStringLiteral("dd")), exampleOf(QStringLiteral("MMMM"))));

    // Typing into the field makes the kept string stale: it is read again.
    field.show();
    field.setFocus();
    placeCaret(field, 0);
    QTest::keyClicks(&field, QStringLiteral("On "));
    EXPECT_EQ(field.representedString(), QStringLiteral("On Day %dd%1111%MMMM"));

    field.setObjectValue(Elements{DateToken(QStringLiteral("%y"))});
    EXPECT_EQ(field.representedString(), QStringLiteral("%y"));
}

// Trace for dayAndMonth: caret 3 is still inside "Day ", so index 0; caret 4 is at the token,
// index 1; caret 7 lies past all four elements, index 4. An empty field gives index 0, not -1.
TEST_F(TokenFieldTest, CaretIndexCountsLiteralTextByWhatItShows)
{
    struct Case {
        Elements elements;
        int caret;
        int index;
    };
    const Elements escaped{QStringLiteral("a%1111b"), DateToken(QStringLiteral("%dd")), QStringLiteral("x")};
    const QList<Case> cases{
        {dayAndMonth, 0, 0},
        {dayAndMonth, 3, 0},
        {dayAndMonth, 4, 1},
        {dayAndMonth, 5, 2},
        {dayAndMonth, 6, 3},
        {dayAndMonth, 7, 4},
        // "a%1111b" shows "a:b": the token after it starts at 3, not at 7.
        {escaped, 2, 0},
        {escaped, 3, 1},
        {escaped, 4, 2},
        {{}, 0, 0},
    };
    for (const Case &c : cases) {
        TokenField field;
        field.setObjectValue(c.elements);
        placeCaret(field, c.caret);
        EXPECT_EQ(field.caretTokenIndex(), c.index) << "caret " << c.caret;
    }
}

// Return inserts nothing, so the stored string stays "a". A drag entering the viewport is not
// accepted, and the viewport does not take drops at all.
TEST_F(TokenFieldTest, ReturnDoesNothingAndDropsAreRefused)
{
    TokenField field;
    field.setObjectValue(Elements{QStringLiteral("a")});
    field.show();
    field.setFocus();
    placeCaret(field, 1);
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(field.representedString(), QStringLiteral("a"));

    QMimeData mime;
    mime.setText(QStringLiteral("dropped"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field.viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_FALSE(field.viewport()->acceptDrops());
}

// ---- The custom format editor ----

class CustomFormatEditorTest : public IsolatedTest
{
protected:
    // The editor is sized, shown and waited for until exposed, so that cursor rectangles and mouse
    // clicks in the later tests land on real geometry.
    std::unique_ptr<CustomDateFormatEditor> open(CustomFormatType type, const QString &format)
    {
        auto editor = std::make_unique<CustomDateFormatEditor>(type);
        editor->setCustomFormat(format);
        editor->resize(400, 60);
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        return editor;
    }

    static TokenField &field(CustomDateFormatEditor &editor)
    {
        return *editor.dateCustomTokenField();
    }

    // Types text at the end of the field and leaves it, as the user does.
    static void typeAtEndAndLeave(CustomDateFormatEditor &editor, const QString &text)
    {
        TokenField &tokens = field(editor);
        tokens.setFocus();
        // characterCount includes the document's closing paragraph separator, so one less is the
        // end of the text.
        placeCaret(tokens, tokens.document()->characterCount() - 1);
        QTest::keyClicks(&tokens, text);
        // A FocusOut event is sent directly because typed text only becomes elements when the
        // field is left.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&tokens, &leave);
    }
};

TEST_F(CustomFormatEditorTest, LoadsTokensAndLiteralsWithoutWritingBack)
{
    auto editor = open(CustomFormatType::date, QStringLiteral("%dd.%MM.%y"));
    QSignalSpy written(editor.get(), &CustomDateFormatEditor::customFormatChanged);
    // "%dd.%MM.%y" splits into five elements: token, ".", token, ".", token.
    const Elements elements = field(*editor).objectValue().value();
    ASSERT_EQ(elements.size(), 5);
    EXPECT_TRUE(std::holds_alternative<DateToken>(elements[0]));
    EXPECT_EQ(elements[1], DateTokenElement(QStringLiteral(".")));
    EXPECT_TRUE(std::holds_alternative<DateToken>(elements[4]));
    EXPECT_EQ(field(*editor).representedString(), QStringLiteral("%dd.%MM.%y"));
    EXPECT_EQ(written.count(), 0);
}

TEST_F(CustomFormatEditorTest, AddMenusListTheGroupsWithTheirSeparator)
{
    // Separator actions are listed as "-", so the expected lists show where each menu splits its
    // groups.
    const auto titles = [](QMenu *menu) {
        QStringList result;
        for (const QAction *action : menu->actions())
            result.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return result;
    };
    auto date = open(CustomFormatType::date, QString());
    EXPECT_EQ(titles(date->dateCustomMenu()),
              (QStringList{"Day", "Month", "Year", "-", "Quarter", "Weekday", "Day of Year", "Week of Month",
                           "Week of Year"}));
    auto time = open(CustomFormatType::time, QString());
    EXPECT_EQ(titles(time->dateCustomMenu()), (QStringList{"Second", "Minute", "Hour", "-", "AM/PM", "Timezone"}));
    EXPECT_EQ(time->addCustomDateTokenButton()->popupMode(), QToolButton::InstantPopup);
}

// The caret sits at 1, yet Year (the third action) is appended at the end as %YY.
// customFormatChanged fires once with the new format, and the caret stays where it was.
TEST_F(CustomFormatEditorTest, AddingAppendsTheComponentAndKeepsTheCaret)
{
    auto editor = open(CustomFormatType::date, QStringLiteral("%dd.%MM"));
    QSignalSpy written(editor.get(), &CustomDateFormatEditor::customFormatChanged);
    placeCaret(field(*editor), 1);
    QAction *year = editor->dateCustomMenu()->actions().at(2);
    year->trigger();
    EXPECT_EQ(editor->customFormat(), QStringLiteral("%dd.%MM%YY"));
    ASSERT_EQ(written.count(), 1);
    EXPECT_EQ(written.at(0).at(0).toString(), QStringLiteral("%dd.%MM%YY"));
    EXPECT_EQ(field(*editor).textCursor().position(), 1);
}

TEST_F(CustomFormatEditorTest, TokenMenuOffersTheVariantsAndReplacesTheTokenUnderTheCaret)
{
    auto editor = open(CustomFormatType::date, QStringLiteral("%dd.%MM"));
    // The caller owns the returned menu. It holds a disabled label, a separator and then the
    // variants, each titled by its sample and carrying its represented string as data.
    std::unique_ptr<QMenu> menu(editor->menuForToken(DateToken(QStringLiteral("%MM")), nullptr));
    ASSERT_TRUE(menu);
    const QList<QAction *> items = menu->actions();
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Month"));
    EXPECT_FALSE(items[0]->isEnabled());
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), exampleOf(QStringLiteral("MMMM")));
    EXPECT_EQ(items[2]->data().toString(), QStringLiteral("%MMMM"));

    // The token is selected when its menu opens, as a click on it does.
    QTextCursor selection(field(*editor).document());
    // Positions 2–3 cover the month token (0 is %dd, 1 is "."), and that token is what
    // editCustomDateToken replaces.
    selection.setPosition(2);
    selection.setPosition(3, QTextCursor::KeepAnchor);
    field(*editor).setTextCursor(selection);
    editor->editCustomDateToken(QStringLiteral("%MMMM"));
    EXPECT_EQ(editor->customFormat(), QStringLiteral("%dd.%MMMM"));

    // A caret behind the last element names no element: nothing is replaced.
    placeCaret(field(*editor), 3);
    editor->editCustomDateToken(QStringLiteral("%M"));
    EXPECT_EQ(editor->customFormat(), QStringLiteral("%dd.%MMMM"));

    // A key the catalogue does not know gets no menu at all.
    EXPECT_EQ(editor->menuForToken(DateToken(QStringLiteral("%x")), nullptr), nullptr);
}

TEST_F(CustomFormatEditorTest, ClickingATokenOpensItsMenuOnThatToken)
{
    auto editor = open(CustomFormatType::date, QStringLiteral("%dd.%MM"));
    TokenField &tokens = field(*editor);
    // Answer the request the way the menu does: by choosing a variant.
    QObject::disconnect(&tokens, nullptr, editor.get(), nullptr);
    QStringList requested;
    QObject::connect(&tokens, &TokenField::tokenMenuRequested, editor.get(), [&](const DateToken &token) {
        requested.append(token.representedString());
        editor->editCustomDateToken(QStringLiteral("%M"));
    });
    QTextCursor at(tokens.document());
    at.setPosition(2);
    const QRect before = tokens.cursorRect(at);
    // Three pixels right of the caret rectangle at position 2 lands inside the month token, which
    // is the one whose menu is requested.
    QTest::mouseClick(tokens.viewport(), Qt::LeftButton, Qt::NoModifier, before.center() + QPoint(3, 0));
    EXPECT_EQ(requested, QStringList{QStringLiteral("%MM")});
    EXPECT_EQ(editor->customFormat(), QStringLiteral("%dd.%M"));
}

TEST_F(CustomFormatEditorTest, TypedTextBecomesItsElementWhenTheUserLeavesTheField)
{
    struct Case {
        CustomFormatType type;
        QString typed;
        QString stored;
        QString shown;
    };
    const QString weekday = exampleOf(QStringLiteral("EEEE"));
    // Stored forms come from the field once it is left. Per these rows, ":" is stored as %1111 and
    // "=" as %2222, but only the first "=" after a ":" stays literal. Plain text such as "at " is
    // kept as typed.
    const QList<Case> cases{
        {CustomFormatType::date, QStringLiteral("a:b"), QStringLiteral("a%1111b"), QStringLiteral("a:b")},
        {CustomFormatType::date, QStringLiteral("x=y"), QStringLiteral("x%2222y"), QStringLiteral("x=y")},
        {CustomFormatType::date, QStringLiteral("a:b=c"), QStringLiteral("a%1111b=c"), QStringLiteral("a:b=c")},
        {CustomFormatType::date, QStringLiteral("at "), QStringLiteral("at "), QStringLiteral("at ")},
        // The sample of a component becomes that component, in a time format too.
        {CustomFormatType::time, weekday, QStringLiteral("%EEEE"), QLatin1Char('[') + weekday + QLatin1Char(']')},
    };
    for (const Case &c : cases) {
        auto editor = open(c.type, QString());
        typeAtEndAndLeave(*editor, c.typed);
        EXPECT_EQ(editor->customFormat(), c.stored) << c.typed.toStdString();
        EXPECT_EQ(shown(field(*editor)), c.shown) << c.typed.toStdString();
    }
}

// A "%" that begins no component is refused once the edit is over, and is
// never written back; one that begins a component becomes its token.
TEST_F(CustomFormatEditorTest, PercentSignsInLiteralTextAreRefused)
{
    // The spy is created after loading, so it sees only the emissions caused by the edits below.
    auto editor = open(CustomFormatType::date, QStringLiteral("%dd"));
    QSignalSpy written(editor.get(), &CustomDateFormatEditor::customFormatChanged);
    TokenField &tokens = field(*editor);
    const auto endEdit = [&tokens] {
        tokens.clearFocus();
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&tokens, &leave);
    };
    tokens.setFocus();
    placeCaret(tokens, 1);
    // The caret at 1 is just after the %dd token. The trailing "%" already leaves the written
    // format while the edit is still going on.
    QTest::keyClicks(&tokens, QStringLiteral(" 5%"));
    EXPECT_EQ(editor->customFormat(), QStringLiteral("%dd 5"));
    endEdit();
    // Removing the refused sign happens after the edit ends, so the test polls for it.
    EXPECT_TRUE(waitUntil([&] { return tokens.representedString() == QStringLiteral("%dd 5"); }));
    EXPECT_FALSE(tokens.toPlainText().contains(QLatin1Char('%')));
    // Inside the text as well: the format would read "%5" as a component.
    tokens.setFocus();
    placeCaret(tokens, 2);
    // Position 2 is between the blank and "5", where a "%" would turn "5" into the start of a
    // component.
    QTest::keyClicks(&tokens, QStringLiteral("%"));
    endEdit();
    EXPECT_TRUE(waitUntil([&] { return tokens.representedString() == QStringLiteral("%dd 5"); }));
    for (const QVariantList &arguments : std::as_const(written))
        EXPECT_FALSE(arguments.constFirst().toString().endsWith(QLatin1Char('%')));
    EXPECT_EQ(editor->customFormat(), QStringLiteral("%dd 5"));
    // A component typed out stays and shows as its token.
    tokens.setFocus();
    placeCaret(tokens, 3);
    // A complete component typed out ("%MM") stays in the format and becomes a token when the
    // field is left, so no "%" remains visible.
    QTest::keyClicks(&tokens, QStringLiteral(" %MM"));
    EXPECT_EQ(editor->customFormat(), QStringLiteral("%dd 5 %MM"));
    endEdit();
    EXPECT_EQ(tokens.representedString(), QStringLiteral("%dd 5 %MM"));
    EXPECT_FALSE(tokens.toPlainText().contains(QLatin1Char('%')));
}

TEST_F(CustomFormatEditorTest, AnotherFormatSetWhileShownReplacesTheField)
{
    auto editor = open(CustomFormatType::time, QStringLiteral("%HH"));
    // A new format replaces every element, and the single stored %1111 shows as exactly one ":".
    editor->setCustomFormat(QStringLiteral("%mm%1111%ss"));
    EXPECT_EQ(field(*editor).representedString(), QStringLiteral("%mm%1111%ss"));
    EXPECT_EQ(shown(field(*editor)).count(QLatin1Char(':')), 1);
}

} // namespace
