/*
 * Drives the fill-in panel and the editor's preview through Qt Test input, and checks what the
 * view shows, puts on the clipboard and hands back. Each test opens a view with
 * FillInViewTest::open and fills values by key or mouse clicks on fields, option rows, pickers and
 * buttons. It then reads the result from preview(), the clipboard or the RecordingHandBack.
 * Table-driven tests loop under SCOPED_TRACE and reopen or reset the view between cases, since the
 * fixture holds one view at a time. The macro strings at the top are the snippets most cases are
 * built from.
 */
#include "FillInViewSupport.h"
#include "platform/linux/QtClipboard.h"
#include "richtext/TextAttachment.h"

#include <QAbstractButton>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Name has no default, so its field starts empty.
const QString kName = QStringLiteral("%textfield:name=Name:textfield%");
// City's default becomes both its placeholder and its starting value.
const QString kCity = QStringLiteral("%textfield:name=City:default=Berlin:textfield%");
// Size offers three single-choice rows with choice 1 (Medium) selected at first.
const QString kSize = QStringLiteral("%options:name=Size:default=1:name0=Small:name1=Medium:name2=Large:options%");
// Toppings allows several choices and starts with choice 0 (Cheese) checked, as the
// multipleChoiceBySpace case relies on.
const QString kToppings
    = QStringLiteral("%options:name=Toppings:multiple=1:default=0:name0=Cheese:name1=Ham:name2=Olives:options%");
// Neither of these is filled in the panel; the preview only labels them, and they go out
// unchanged.
const QString kCursor = QStringLiteral("%cursor%");
const QString kClipboard = QStringLiteral("%clipboard%");

// ---- Filling the panel ----

struct FillCase {
    // name becomes the generated test's suffix. fill may be empty, which keeps the defaults.
    // preview and pasted are the expected preview text and the text handed back after Return.
    const char *name;
    QString text;
    std::function<void(FillInViewTest &)> fill;
    QString preview;
    QString pasted;
};

class PanelFillTest : public FillInViewTest, public ::testing::WithParamInterface<FillCase>
{};

TEST_P(PanelFillTest, FinishedTextFollowsTheValues)
{
    const FillCase &c = GetParam();
    // With auto paste on, Return ends the panel by pasting, so the result arrives in
    // handBack->pasted and not on the clipboard.
    SettingsController::shared().setAutoPasteEnabled(true);
    open(c.text);
    if (c.fill)
        c.fill(*this);
    EXPECT_EQ(preview(), c.preview);
    // Return goes to the focused control, as a user's key would, or to the view when nothing has
    // focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : view.get(), Qt::Key_Return);
    // The hand-back may arrive after the key event returns, so the test waits for the first
    // ending.
    ASSERT_TRUE(waitUntil([&] { return handBack->endings() > 0; }));
    EXPECT_EQ(handBack->pasted, QStringList{c.pasted});
    EXPECT_EQ(handBack->cancels, 0);
}

// The last argument names each generated test after its case. In the final case the cursor and
// clipboard macros appear only as labels in the preview but are handed back as written.
INSTANTIATE_TEST_SUITE_P(
    Snippets, PanelFillTest,
    ::testing::Values(
        FillCase{"fieldWithoutDefault", QStringLiteral("Dear ") + kName + QStringLiteral(","),
                 [](FillInViewTest &) { QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ann")); },
                 "Dear Ann,", "Dear Ann,"},
        FillCase{"fieldWithDefaultKept", QStringLiteral("From ") + kCity, {}, "From Berlin", "From Berlin"},
        FillCase{"labelSharedByTwoFields", kName + QStringLiteral(" and ") + kName,
                 [](FillInViewTest &) { QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Bo")); },
                 "Bo and Bo", "Bo and Bo"},
        FillCase{"singleChoice", QStringLiteral("Size ") + kSize,
                 [](FillInViewTest &test) {
                     // The rows are found in order, so index 2 is Large, and one click selects it
                     // in place of Medium.
                     auto rows = test.view->findChildren<SingleOptionMenuComponentView *>();
                     ASSERT_EQ(rows.size(), 3);
                     QTest::mouseClick(rows[2], Qt::LeftButton);
                 },
                 "Size Large", "Size Large"},
        FillCase{"multipleChoiceBySpace", kToppings,
                 [](FillInViewTest &test) {
                     // Space on Olives checks it, and the click on Cheese unchecks the default,
                     // which leaves only Olives.
                     auto rows = test.view->findChildren<MultiOptionsComponentView *>();
                     ASSERT_EQ(rows.size(), 3);
                     QTest::keyClick(rows[2], Qt::Key_Space);
                     QTest::mouseClick(rows[0], Qt::LeftButton);
                 },
                 "Olives", "Olives"},
        FillCase{"pickedDate", QStringLiteral("Due ") + customDateMacro(QStringLiteral(":showPicker=1")),
                 [](FillInViewTest &test) {
                     // Setting the date on the picker stands for picking it; the custom format
                     // then prints year-month-day.
                     auto *picker = test.view->findChild<QDateTimeEdit *>();
                     ASSERT_TRUE(picker);
                     picker->setDate(QDate(2025, 3, 4));
                 },
                 "Due 2025-03-04", "Due 2025-03-04"},
        FillCase{"otherMacrosStayForTheEngine", kName + kCursor + kClipboard,
                 [](FillInViewTest &) { QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("X")); },
                 QStringLiteral("X [Clipboard] "), QStringLiteral("X") + kCursor + kClipboard}),
    [](const ::testing::TestParamInfo<FillCase> &param) { return std::string(param.param.name); });

// ---- Controls and focus ----

TEST_F(FillInViewTest, FocusStartsOnTheFirstControl)
{
    // City comes first, so focus starts in its field, whose placeholder is its default. Name has
    // no default and shows the generic placeholder "Text".
    open(kCity + kName);
    EXPECT_EQ(view->focusedMacroControl(), record(0).id());
    auto *field = qobject_cast<QPlainTextEdit *>(view->controlFor(record(0)));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->placeholderText(), "Berlin");
    EXPECT_EQ(qobject_cast<QPlainTextEdit *>(view->controlFor(record(1)))->placeholderText(), "Text");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(view->focusedMacroControl(), record(1).id());

    // For options, the focused control is the first choice row, and Tab moves to the second row.
    open(kSize + kName);
    EXPECT_EQ(view->focusedMacroControl(), record(0).optionComontents().first()->id());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(view->focusedMacroControl(), record(0).optionComontents().at(1)->id());

    // A snippet with only a clipboard macro has nothing to fill: no control has focus and the
    // values section is hidden.
    open(kClipboard);
    EXPECT_EQ(view->focusedMacroControl(), std::nullopt);
    EXPECT_FALSE(shown(child("valuesSection")));
}

// Whatever comes first in the snippet, the first control that takes input
// has the keyboard, so that the keys typed into a new panel land in it.
TEST_F(FillInViewTest, FocusGoesToTheFirstControlThatTakesInput)
{
    const QString date = customDateMacro(QStringLiteral(":showPicker=1"));
    const struct {
        const char *name;
        QString text;
        int record; // the record whose control has the keyboard
    } cases[] = {
        {"clipboardBeforeAField", kClipboard + QStringLiteral(" ") + kName, 1},
        {"cursorAndClipboardBeforeOptions", kCursor + kClipboard + kSize, 2},
        {"datePickerFirst", date + kName, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Opening replaces the previous case's view.
        open(c.text);
        const FillInMacro &focused = record(c.record);
        QWidget *control = view->controlFor(focused);
        ASSERT_TRUE(control);
        ASSERT_TRUE(QApplication::focusWidget());
        // Focus may sit in a child of the control, so a descendant counts too.
        EXPECT_TRUE(QApplication::focusWidget() == control || control->isAncestorOf(QApplication::focusWidget()));
        if (focused.type() == MacroType::options) {
            EXPECT_EQ(view->focusedMacroControl(), focused.optionComontents().first()->id());
        }
        // Typing must reach the record, which shows that the control really has keyboard focus.
        if (focused.type() == MacroType::textField) {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ann"));
            EXPECT_EQ(record(c.record).userText(), QStringLiteral("Ann"));
        }
    }
}

// A field reached from the keyboard has its value selected: typing replaces a default.
TEST_F(FillInViewTest, FieldsReachedByKeyboardHaveTheirValueSelected)
{
    const QString street = QStringLiteral("%textfield:name=Street:default=Main Street:textfield%");
    open(kCity + street);
    // The default is already the value before anything is typed.
    ASSERT_EQ(record(0).userText(), QStringLiteral("Berlin"));
    // Typing without selecting first replaces all of Berlin, which holds only if the value was
    // selected when the panel opened.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Paris"));
    EXPECT_EQ(record(0).userText(), QStringLiteral("Paris")) << "the panel opened with the caret before the default";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Elm Row"));
    EXPECT_EQ(record(1).userText(), QStringLiteral("Elm Row"));
    // Backtab returns to City, whose value Paris must be selected again, so Rome replaces it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Rome"));
    EXPECT_EQ(record(0).userText(), QStringLiteral("Rome"));
}

// Laid out as the panel lays it out: as tall as the values and the preview
// need, up to the screen's height less 200, and scrolling only beyond it.
TEST_F(FillInViewTest, PanelTakesItsNaturalHeightUpToTheScreen)
{
    // The limit comes from the primary screen's full geometry, so it depends on the machine the
    // test runs on.
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    struct HeightCase {
        int previewLines;
        bool scrolls;
    };
    // Six extra lines should fit without scrolling; two hundred lines should exceed the limit and
    // make the form scroll.
    for (const HeightCase &c : {HeightCase{6, false}, HeightCase{200, true}}) {
        SCOPED_TRACE(c.previewLines);
        QString text = kName + QStringLiteral(" and ") + kCity;
        for (int line = 0; line < c.previewLines; ++line)
            text += QStringLiteral("\nline %1").arg(line);
        // The panel view sits in a margin-free layout and is sized by adjustSize, which is how its
        // natural height is measured here.
        QWidget panel;
        auto *layout = new QVBoxLayout(&panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(SnippetMacroReplacementAndPreviewView::makePanelView(*document(text), false, std::nullopt));
        panel.adjustSize();
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        auto *form = panel.findChild<QScrollArea *>(QStringLiteral("mainForm"));
        ASSERT_TRUE(form);
        EXPECT_EQ(form->verticalScrollBar()->isVisible(), c.scrolls)
            << "form " << form->height() << " of a panel " << panel.height();
        EXPECT_LE(panel.height(), screenHeight - 200);
        if (!c.scrolls) {
            // Without scrolling, the viewport must be at least as tall as the form's content needs
            // at that width, so nothing is clipped.
            EXPECT_GE(form->viewport()->height(), form->widget()->heightForWidth(form->viewport()->width()));
        }
    }
}

TEST_F(FillInViewTest, DatePickerShowsTheMacrosComponents)
{
    open(customDateMacro(QStringLiteral(":showPicker=1")));
    auto *picker = view->findChild<QDateTimeEdit *>();
    ASSERT_TRUE(picker);
    // The custom format sets timeLength=none, so the picker shows the day but not the minutes.
    EXPECT_TRUE(picker->displayedSections() & QDateTimeEdit::DaySection);
    EXPECT_FALSE(picker->displayedSections() & QDateTimeEdit::MinuteSection);
}

TEST_F(FillInViewTest, PanelIsSixHundredWideAndDragsFromEmptySpots)
{
    open(kName);
    EXPECT_EQ(view->width(), 600);
    EXPECT_TRUE(child("WindowDragArea"));
    EXPECT_TRUE(child("TranslucentBackground")) << "translucent by default";
    const QPoint before = view->pos();
    auto *area = child("WindowDragArea");
    // The press lands three pixels in from the area's bottom-left corner.
    const QPoint start = area->rect().bottomLeft() + QPoint(3, -3);
    QTest::mousePress(area, Qt::LeftButton, {}, start);
    // The move carries a global position mapped from the same local point, and the window must
    // move by exactly the mouse's offset.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(40, 25)),
                     area->mapToGlobal(QPointF(start + QPoint(40, 25))), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(area, &move);
    QTest::mouseRelease(area, Qt::LeftButton, {}, start + QPoint(40, 25));
    EXPECT_EQ(view->pos(), before + QPoint(40, 25));
}

// ---- Preview and its toggles ----

TEST_F(FillInViewTest, AllMacrosToggleLabelsTheOtherMacros)
{
    open(kName + kCursor);
    auto *allMacros = child<QCheckBox>("allMacrosCheckbox");
    EXPECT_TRUE(shown(allMacros));
    EXPECT_FALSE(shown(child<QCheckBox>("clipboardCheckbox")));
    // Name is still empty and the cursor is not labelled yet, so the preview is empty.
    EXPECT_EQ(preview(), "");
    // The checkbox writes through to the shared settings, and the cursor then appears as a label
    // with a space on each side.
    allMacros->click();
    EXPECT_TRUE(SettingsController::shared().showAllMacrosInPreview());
    EXPECT_EQ(preview(), " [Cursor] ");

    // Collapsing the panel's preview hides the checkboxes; opening it again recomputes.
    auto *disclosure = child<QToolButton>("previewDisclosure");
    // Collapsing also stores the preview's hidden state in the settings.
    disclosure->click();
    EXPECT_FALSE(SettingsController::shared().showMacroReplacementPreviewInReplacementView());
    EXPECT_FALSE(shown(allMacros));
    // The setting changes while the preview is collapsed; reopening must read it again rather than
    // keep the checkbox's old state.
    SettingsController::shared().setShowAllMacrosInPreview(false);
    disclosure->click();
    EXPECT_TRUE(shown(allMacros));
    EXPECT_EQ(preview(), "");
}

TEST_F(FillInViewTest, ClipboardToggleShowsTheClipboardsText)
{
    // The clipboard is set before opening. The preview labels the macro until the toggle swaps in
    // the clipboard's text.
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    open(QStringLiteral("<") + kClipboard + QStringLiteral(">"));
    EXPECT_EQ(preview(), "< [Clipboard] >");
    auto *toggle = child<QCheckBox>("clipboardCheckbox");
    ASSERT_TRUE(shown(toggle));
    // With a clipboard macro and no other macros, only the clipboard toggle is offered.
    EXPECT_FALSE(shown(child<QCheckBox>("allMacrosCheckbox")));
    toggle->click();
    EXPECT_EQ(preview(), "<clip>");
}

// A long text's preview shows its start, with the values typed there and the
// other macros seen to the end; what goes out is the whole text.
TEST_F(FillInViewTest, PreviewOfALongTextShowsItsStartAndPastesItWhole)
{
    SettingsController::shared().setAutoPasteEnabled(true);
    const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog. ");
    // Forty sentences make one paragraph. Thirty of them on one line, or three times
    // kPreviewParagraphs short lines, go past the preview's limits.
    const QString paragraph = sentence.repeated(40);
    struct LongCase {
        const char *name;
        QString text;
    };
    const QList<LongCase> cases{
        {"one paragraph", kName + paragraph.repeated(30) + kName + kClipboard},
        {"many paragraphs",
         kName + (sentence + QLatin1Char('\n')).repeated(SubstitutionHelper::kPreviewParagraphs * 3) + kName
             + kClipboard},
    };
    for (const LongCase &c : cases) {
        SCOPED_TRACE(c.name);
        open(c.text);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ann"));
        const QString start = preview();
        // The typed name appears at the very start, because a Name macro opens the text.
        EXPECT_TRUE(start.startsWith(QStringLiteral("AnnThe quick brown fox"))) << start.left(40).toStdString();
        // The cut ends with an ellipsis character, which is why the size may be one over
        // kPreviewCharacters.
        EXPECT_TRUE(start.endsWith(QChar(0x2026)));
        EXPECT_LE(start.size(), SubstitutionHelper::kPreviewCharacters + 1);
        EXPECT_LE(start.count(QLatin1Char('\n')), SubstitutionHelper::kPreviewParagraphs);
        // The clipboard macro lies past the cut, and its toggle is offered all the same.
        EXPECT_TRUE(shown(child<QCheckBox>("clipboardCheckbox")));

        handBack->pasted.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !handBack->pasted.isEmpty(); }));
        // What goes out is the whole text with both Name macros filled and the clipboard macro
        // left as written.
        QString whole = c.text;
        whole.replace(kName, QStringLiteral("Ann"));
        EXPECT_EQ(handBack->pasted.first(), whole);
        // Reset before the next case so that each case starts with a fresh view.
        view.reset();
    }
}

// A macro that starts before the cut is shown whole, with its value.
TEST_F(FillInViewTest, PreviewCutNeverFallsInsideAMacro)
{
    // With kPreviewCharacters - 3 letters before the macro and a three-letter value, the filled
    // text reaches exactly the limit. The cut must therefore come right after Zed, before any b.
    const QString before = QString(SubstitutionHelper::kPreviewCharacters - 3, QLatin1Char('a'));
    open(before + kName + QString(SubstitutionHelper::kPreviewCharacters, QLatin1Char('b')));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Zed"));
    const QString shown = preview();
    EXPECT_TRUE(shown == before + QStringLiteral("Zed") + QChar(0x2026)) << shown.size() << " characters shown";
}

TEST_F(FillInViewTest, PreviewTitleNamesTheSnippetKind)
{
    // A smart snippet's preview is titled Prompt until it has been executed, then Result; editing
    // a value turns it back to Prompt.
    open(kName, false, FillInSnippet{SnippetType::smart, false, {}});
    EXPECT_EQ(child<QLabel>("previewTitle")->text(), "Prompt");
    view->setHasBeenExecuted(true);
    EXPECT_EQ(child<QLabel>("previewTitle")->text(), "Result");
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("a"));
    EXPECT_EQ(child<QLabel>("previewTitle")->text(), "Prompt");
}

// ---- Hand-back ----

// Presses a button with Return, as the buttons do under GNOME's desktop
// theme (and Qt's gtk3 one), which keeps the key from the form.
class ReturnPressesButtons : public QObject
{
public:
    using QObject::QObject;

protected:
    // Clicks the button that a Return or Enter press was sent to and swallows the key; every other
    // event passes through.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto *key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event) : nullptr;
        if (!key || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
            return false;
        if (auto *button = qobject_cast<QAbstractButton *>(watched))
            button->click();
        // Returning true keeps the key from the button's parents, the form among them.
        return true;
    }
};

// Return confirms the form wherever the focus is: on a choice (the first one
// has it as the form opens), on a check box, in a text field or a date.
TEST_F(FillInViewTest, ReturnConfirmsWhereverTheFocusIs)
{
    // An option and a text field, both with empty names; the first choice takes focus as the form
    // opens.
    const QString firstChoice
        = QStringLiteral("New Text %options:name=:default=0:name0=option 1:name1=option 2:options% "
                         "%textfield:name=:default=:textfield%");
    struct Case {
        const char *name;
        QString text;
        std::function<QWidget *(FillInViewTest &)> focus;
    };
    const QList<Case> cases{
        {"first choice, as opened", firstChoice, [](FillInViewTest &) { return QApplication::focusWidget(); }},
        {"check box", kToppings,
         [](FillInViewTest &test) { return test.view->findChildren<MultiOptionsComponentView *>().value(1); }},
        {"text field", firstChoice, [](FillInViewTest &test) { return test.view->findChild<QPlainTextEdit *>(); }},
        {"date", customDateMacro(QStringLiteral(":showPicker=1")),
         [](FillInViewTest &test) { return test.view->findChild<QDateTimeEdit *>(); }},
    };
    SettingsController::shared().setAutoPasteEnabled(true);
    ReturnPressesButtons theme;
    for (const Case &c : cases) {
        // Both the main Return key and keypad Enter must confirm.
        for (const QKeyCombination key :
             {QKeyCombination(Qt::Key_Return), QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter)}) {
            SCOPED_TRACE(std::string(c.name) + (key.key() == Qt::Key_Enter ? ", Enter" : ", Return"));
            *handBack = RecordingHandBack();
            open(c.text);
            // The filter goes on every button in the view, so any focused button behaves as it
            // would under those themes.
            for (auto *button : view->findChildren<QAbstractButton *>())
                button->installEventFilter(&theme);
            QWidget *target = c.focus(*this);
            ASSERT_NE(target, nullptr);
            target->setFocus();
            ASSERT_TRUE(waitUntil([target] { return target->hasFocus(); }));
            // The key is sent only once the target reports that it has focus.
            QTest::keyClick(target, key.key(), key.keyboardModifiers());
            EXPECT_TRUE(waitUntil([&] { return handBack->endings() > 0; }));
            // Exactly one paste shows that the key confirmed the form once.
            EXPECT_EQ(handBack->pasted.size(), 1);
            view.reset();
        }
    }
}

TEST_F(FillInViewTest, AutoPasteDecidesTheButtonsAndReturn)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    SettingsController::shared().setAutoPasteEnabled(false);
    // FillInSnippet{} is passed so that the Edit button appears; the second half checks that it is
    // hidden without a snippet.
    open(kName + kClipboard + kCursor, false, FillInSnippet{});
    EXPECT_FALSE(shown(child("pasteNowButton")));
    EXPECT_TRUE(shown(child("copyAndCloseButton")));
    EXPECT_TRUE(shown(child("editButton")));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Z"));
    // With auto paste off, Return copies and closes. The clipboard gets the filled text with the
    // clipboard macro expanded and the cursor macro dropped.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return handBack->copies == 1; }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Zclip");
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(handBack->endings(), 1);

    SettingsController::shared().setAutoPasteEnabled(true);
    open(kName);
    EXPECT_TRUE(shown(child("pasteNowButton")));
    EXPECT_FALSE(shown(child("editButton"))) << "no snippet, no Edit";
    // The button row follows the setting while the view stays open, without reopening it.
    SettingsController::shared().setAutoPasteEnabled(false);
    EXPECT_FALSE(shown(child("pasteNowButton"))) << "the row follows the setting";
}

TEST_F(FillInViewTest, CopyAndCloseWritesWhatThePreviewShows)
{
    // With all macros shown, the copy keeps the cursor label, as the preview does.
    SettingsController::shared().setShowAllMacrosInPreview(true);
    open(kCity + kCursor);
    click("copyAndCloseButton");
    ASSERT_TRUE(waitUntil([&] { return handBack->copies == 1; }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Berlin [Cursor] ");
    // The copy also carries HTML alongside the plain text.
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasHtml());
}

// HTML and RTF are written aside from the GUI thread; a program that reads
// the clipboard right after Copy Snippet still gets every form whole.
TEST_F(FillInViewTest, CopySnippetPutsEveryFormWholeOnTheClipboardAtOnce)
{
    // A QtClipboard is installed so its contents can be read back as a list of MIME forms.
    auto clipboard = std::make_shared<QtClipboard>();
    ServiceRegistry::install<Clipboard>(clipboard);
    SettingsController::shared().setShowAllMacrosInPreview(true);
    const std::unique_ptr<QTextDocument> text = document(QStringLiteral("Dear ") + kCity + kCursor);
    QTextCursor cursor(text.get());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // Bold text and an image attachment give the HTML and RTF forms content that plain text lacks.
    cursor.insertText(QStringLiteral(" in bold "), bold);
    RichText::insertAttachment(cursor,
                               TextAttachment{QByteArrayLiteral("\x89PNG\r\n\x1a\n-picture"),
                                              QStringLiteral("p.png"),
                                              QString::fromLatin1(UniformType::png),
                                              {}});
    // The expected forms come from the same helper the view is given, in labelOtherMacros mode,
    // which matches showing all macros.
    auto model = std::make_shared<SubstitutionHelper>(*text, true, std::nullopt);
    const std::unique_ptr<QTextDocument> finished
        = model->calculateReplacementString(MacroReplacementMode::labelOtherMacros, true, true);
    // The plain form leaves out the attachment's object character.
    const QByteArray plain = RichText::withoutObjectCharacters(RichText::plainString(*finished)).toUtf8();
    const ClipboardContent expected{{QStringLiteral("text/plain;charset=utf-8"), plain},
                                    {QStringLiteral("text/plain"), plain},
                                    {QStringLiteral("text/html"), RichText::writeHtml(*finished).toUtf8()},
                                    {QStringLiteral("text/rtf"), RichText::writeRtf(*finished)}};
    // The two spaces are the one after the cursor label and the one that starts the bold text.
    ASSERT_EQ(plain, QByteArrayLiteral("Dear Berlin [Cursor]  in bold "));
    ASSERT_TRUE(expected[2].data.contains("data:image/png;base64,"));
    ASSERT_TRUE(expected[3].data.contains("\\pict"));

    view = std::make_unique<SnippetMacroReplacementAndPreviewView>(model, true);
    view->copySnippet();
    // The comparison follows copySnippet with no event processing in between, so every form must
    // already be complete.
    EXPECT_EQ(clipboard->contents(), expected);
}

TEST_F(FillInViewTest, EveryOtherCloseCancelsTheInsertionOnce)
{
    struct Case {
        const char *name;
        std::function<void(FillInViewTest &)> close;
        int hides;
        int revealed;
    };
    // One snippet record serves all cases, so the Edit case can check that this record is
    // revealed.
    Snippet *record = records.insertNewObject<Snippet>();
    const QList<Case> cases{
        {"Cancel", [](FillInViewTest &test) { test.click("cancelButton"); }, 1, 0},
        {"Escape", [](FillInViewTest &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }, 1, 0},
        {"Edit", [](FillInViewTest &test) { test.click("editButton"); }, 0, 1},
        {"window closed", [](FillInViewTest &test) { test.view->close(); }, 0, 0},
        {"view replaced", [](FillInViewTest &test) { test.view.reset(); }, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        *handBack = RecordingHandBack();
        hides = 0;
        revealed.clear();
        open(kName, false, FillInSnippet{SnippetType::plainText, false, record});
        c.close(*this);
        // Lets queued closing work run before the counts are checked.
        QCoreApplication::processEvents();
        // Every way of closing cancels exactly once: button, key, window close or destroying the
        // view. Only Cancel and Escape hide the application, and only Edit reveals the snippet.
        EXPECT_EQ(handBack->cancels, 1);
        EXPECT_EQ(handBack->endings(), 1);
        EXPECT_EQ(hides, c.hides);
        EXPECT_EQ(revealed.size(), c.revealed);
        if (c.revealed) {
            EXPECT_EQ(revealed.first(), record);
        }
        // Destroying a view that has already ended must not end it again.
        view.reset();
        EXPECT_EQ(handBack->endings(), 1) << "no second ending when the view goes";
    }
}

TEST_F(FillInViewTest, PasteNowHandsBackOnceAndClosesFirst)
{
    SettingsController::shared().setAutoPasteEnabled(true);
    open(kName);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Q"));
    click("pasteNowButton");
    // The click hides the panel at once but hands back later.
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(handBack->pasted.isEmpty()) << "the panel is gone before the engine is called";
    // Further pasteNow and copyAndClose calls on a view that has ended must be ignored.
    view->pasteNow();
    view->copyAndClose();
    ASSERT_TRUE(waitUntil([&] { return !handBack->pasted.isEmpty(); }));
    QCoreApplication::processEvents();
    view.reset();
    // Only the first paste is handed back.
    EXPECT_EQ(handBack->pasted, QStringList{"Q"});
    EXPECT_EQ(handBack->endings(), 1);
}

// Without the engine's hand-back a result is neither sent elsewhere nor
// dropped quietly: each ending says in the log that it was lost.
TEST_F(FillInViewTest, WithoutAHandBackEveryEndingIsLoggedAsLost)
{
    // With no hand-back installed, handBack must stay untouched, which the last check confirms.
    ServiceRegistry::uninstall<FillInHandBack>();
    SettingsController::shared().setAutoPasteEnabled(true);
    const std::vector<std::pair<const char *, std::function<void(FillInViewTest &)>>> endings = {
        {"Paste Now", [](FillInViewTest &test) { test.click("pasteNowButton"); }},
        {"Copy and Close", [](FillInViewTest &test) { test.click("copyAndCloseButton"); }},
        {"Cancel", [](FillInViewTest &test) { test.click("cancelButton"); }},
    };
    for (const auto &[name, end] : endings) {
        open(kName);
        // Stderr is captured around the ending alone, so each ending must log the message exactly
        // once.
        testing::internal::CaptureStderr();
        end(*this);
        QCoreApplication::processEvents();
        const QString log = QString::fromStdString(testing::internal::GetCapturedStderr());
        EXPECT_EQ(log.count(QStringLiteral("The fill-in window's result has nowhere to go")), 1) << name;
        view.reset();
    }
    EXPECT_EQ(handBack->endings(), 0);
}

// ---- The panel keeps its text; the editor's preview follows ----

TEST_F(FillInViewTest, OnlyTheEditorsPreviewFollowsThePreviewedSnippet)
{
    open(kName);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ann"));
    // The panel ignores a new global preview, and its values and records stay as they were opened.
    view->reloadFromGlobalPreview(document(QStringLiteral("other ") + kCity).get());
    EXPECT_EQ(preview(), "Ann");
    EXPECT_EQ(record(0).label(), "Name");

    // As the editor's preview, the same reload replaces the records and clears the copy
    // confirmation.
    open(kName, true);
    const int endingsBefore = handBack->endings();
    view->copySnippet();
    ASSERT_TRUE(view->showCopyConfirmation());
    view->reloadFromGlobalPreview(document(QStringLiteral("other ") + kCity).get());
    EXPECT_FALSE(view->showCopyConfirmation());
    EXPECT_EQ(record(0).label(), "City");
    EXPECT_EQ(preview(), "other Berlin");
    EXPECT_EQ(handBack->endings(), endingsBefore) << "the editor's preview waits for no insertion";
}

TEST_F(FillInViewTest, CopySnippetCountsThePreviewedSnippetAndConfirms)
{
    Snippet *record = records.insertNewObject<Snippet>();
    open(kCity, true, FillInSnippet{SnippetType::plainText, false, record});
    // The editor's preview has no Cancel button at all.
    EXPECT_FALSE(child("cancelButton"));
    click("copySnippetButton");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Berlin");
    // Copy Snippet raises the snippet's use count through the services.
    EXPECT_EQ(counted, QList<Snippet *>{record});
    EXPECT_TRUE(shown(child("SnippetCopiedView")));
    // The confirmation goes away by itself, and the test allows it four seconds.
    ASSERT_TRUE(waitUntil([&] { return !view->showCopyConfirmation(); }, 4000));
    EXPECT_FALSE(shown(child("SnippetCopiedView")));
    EXPECT_EQ(handBack->endings(), 0);
}

TEST_F(FillInViewTest, PreviewOfScriptAndSmartSnippetsOffersNoCopyBeforeGeneration)
{
    // With the snippet's flag set, the preview of a code snippet hides Copy Snippet; with the flag
    // cleared, the button is shown.
    open(kCity, true, FillInSnippet{SnippetType::code, true, {}});
    EXPECT_FALSE(shown(child("copySnippetButton")));
    open(kCity, true, FillInSnippet{SnippetType::code, false, {}});
    EXPECT_TRUE(shown(child("copySnippetButton")));
}

} // namespace
