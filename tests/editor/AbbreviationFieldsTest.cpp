/*
 * Tests the abbreviation editing path: the settings model's validation, saving, alert flag and
 * colour flash; the settings section's conflict note and enable switch; the settings bar and
 * sheet; the compact field; and the list-row field. Each test creates snippets with the fixture's
 * plainSnippet, then drives either the model directly or real widgets with QTest keys and focus
 * changes. Asynchronous saves, flashes and alerts are polled with waitUntil. A rejected
 * abbreviation appears as a visible QMessageBox, which openAlert locates and the tests dismiss
 * with its OK button.
 */
#include "EditorTestSupport.h"
#include "editor/AbbreviationSettingsModel.h"
#include "editor/AbbreviationTextFieldView.h"
#include "editor/EditorSnippetSettingsView.h"
#include "editor/SnippetSettingsAbbreviationSection.h"
#include "editor/SnippetSettingsView.h"
#include "library/LibraryServices.h"
#include "library/SnippetsListView.h"
#include "library/SnippetsTableModel.h"
#include "platform/ServiceRegistry.h"
#include "shell/LabeledTextField.h"
#include "support/DarkPalette.h"
#include "widgets/ReadableIcon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

class AbbreviationFieldsTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // A 10 ms flash step lets the four colour changes of a flash arrive well within
        // waitUntil's polling.
        AbbreviationSettingsModel::setFlashStepMs(10);
        // A 30 ms title-save delay makes the bar's delayed title save finish quickly in
        // TheBarSavesTheTitleAfterAPauseAndTheAbbreviationOnReturn.
        EditorSnippetSettingsView::setTitleSaveDelayMs(30);
    }

    // Polls until some visible QMessageBox exists and returns it, or nullptr if waitUntil gives
    // up; callers therefore ASSERT_NE before clicking OK.
    static QMessageBox *openAlert()
    {
        QMessageBox *found = nullptr;
        // Top-level windows are scanned first; when several visible boxes are top-level, the last
        // one in the list wins.
        waitUntil([&found] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                    found = box;
            // The fallback scans every widget, so a message box that is a child of another window
            // is still found.
            const QList<QMessageBox *> boxes = []() {
                QList<QMessageBox *> all;
                for (QWidget *widget : QApplication::allWidgets())
                    if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                        all << box;
                return all;
            }();
            // The fallback is used only when the top-level scan found nothing.
            if (!found && !boxes.isEmpty())
                found = boxes.first();
            return found != nullptr;
        });
        return found;
    }
};

TEST_F(AbbreviationFieldsTest, ValidateAndSaveReportsEachMessageAndStoresOnlyValidText)
{
    Snippet *snippet = plainSnippet(QStringLiteral("me"), QStringLiteral("old"));
    plainSnippet(QStringLiteral("other"), QStringLiteral("taken"));
    struct Case {
        QString typed;
        std::optional<QString> message;
        QString stored;
    };
    // Each case gives the typed text, the expected error message (nullopt when accepted) and the
    // text then stored. Spaces are stripped ("a b " becomes "ab"), all spaces stores an empty
    // text, a no-break space is rejected as illegal, and 30 characters pass while 31 fail.
    const QList<Case> cases{
        {QStringLiteral("a b "), std::nullopt, QStringLiteral("ab")},
        {QStringLiteral("   "), std::nullopt, QString()},
        {QStringLiteral("x\u00a0y"), QStringLiteral("The abbreviation contains one or more illegal characters."),
         QString()},
        {QString(31, QLatin1Char('e')), QStringLiteral("The abbreviation is too long."), QString()},
        {QString(30, QLatin1Char('e')), std::nullopt, QString(30, QLatin1Char('e'))},
    };
    for (const Case &test : cases) {
        // A fresh model per case keeps one case's error message and alert flag from leaking into
        // the next.
        AbbreviationSettingsModel model;
        const QString before = snippet->abbreviation();
        model.setAbbreviation(test.typed);
        model.validateAndSave(snippet);
        EXPECT_EQ(model.abbreviationErrorMessage(), test.message) << test.typed.toStdString();
        EXPECT_EQ(model.showAbbreviationAlert(), test.message.has_value());
        // A rejected text leaves the previously stored abbreviation; after the all-spaces case
        // stores empty, the no-break-space case expects it to stay empty.
        EXPECT_EQ(snippet->abbreviation(), test.message ? before : test.stored) << test.typed.toStdString();
    }
    // "taken" already belongs to the "other" snippet, so saving it onto this one must be refused
    // as a duplicate.
    AbbreviationSettingsModel model;
    model.setAbbreviation(QStringLiteral("taken"));
    model.validateAndSave(snippet);
    ASSERT_TRUE(model.abbreviationErrorMessage());
    EXPECT_TRUE(model.abbreviationErrorMessage()->contains(QStringLiteral("already in use by")));
}

TEST_F(AbbreviationFieldsTest, SaveIfChangedAndTheAlertFlag)
{
    Snippet *snippet = plainSnippet(QStringLiteral("me"), QStringLiteral("a b"));
    AbbreviationSettingsModel model;
    QSignalSpy alerts(&model, &AbbreviationSettingsModel::alertRequested);
    // The model text equals the stored "a b", so saveIfChanged sees no change.
    model.setAbbreviation(QStringLiteral("a b"));
    // Unchanged: no validation, even though the stored text would fail it now.
    EXPECT_FALSE(model.saveIfChanged(snippet));
    EXPECT_FALSE(model.abbreviationErrorMessage());
    // "c d" differs from the stored text and is refused: saveIfChanged returns false and emits
    // alertRequested once.
    model.setAbbreviation(QStringLiteral("c d"));
    EXPECT_FALSE(model.saveIfChanged(snippet));
    // After the flag is cleared, the next refused save sets it again, and the spy counts one alert
    // per refused call.
    model.setShowAbbreviationAlert(false);
    EXPECT_FALSE(model.saveIfChanged(snippet));
    EXPECT_TRUE(model.showAbbreviationAlert());
    EXPECT_EQ(alerts.count(), 2);
    // "cd" is accepted and stored, yet this call still returns false.
    model.setAbbreviation(QStringLiteral("cd"));
    EXPECT_FALSE(model.saveIfChanged(snippet));
    EXPECT_EQ(snippet->abbreviation(), QStringLiteral("cd"));
    // With snippets sorted by abbreviation, an accepted save of "ce" returns true, unlike the save
    // of "cd" under the default sort.
    SettingsController::shared().setSnippetsSortOption(SnippetSortOption::abbreviation);
    model.setAbbreviation(QStringLiteral("ce"));
    EXPECT_TRUE(model.saveIfChanged(snippet));
}

TEST_F(AbbreviationFieldsTest, ShowAbbreviationFollowsTheTextAndAFlashEndsInTheNormalColour)
{
    AbbreviationSettingsModel model;
    // showAbbreviation follows whether the text is empty, until setShowAbbreviation(true) is
    // called; after that an empty text keeps it shown.
    model.setAbbreviation(QStringLiteral("a"));
    EXPECT_TRUE(model.showAbbreviation());
    model.setAbbreviation(QString());
    EXPECT_FALSE(model.showAbbreviation());
    model.setShowAbbreviation(true);
    model.setAbbreviation(QString());
    EXPECT_TRUE(model.showAbbreviation());

    QList<QColor> colours;
    QObject::connect(&model, &AbbreviationSettingsModel::abbreviationColorChanged,
                     [&colours](const QColor &c) { colours << c; });
    // A flash alternates error and primary colours twice, so the field always ends in its normal
    // colour.
    model.flashAbbreviation();
    EXPECT_TRUE(waitUntil([&colours] { return colours.size() == 4; }));
    EXPECT_EQ(colours,
              (QList<QColor>{AbbreviationSettingsModel::errorColor(), AbbreviationSettingsModel::primaryColor(),
                             AbbreviationSettingsModel::errorColor(), AbbreviationSettingsModel::primaryColor()}));
}

TEST_F(AbbreviationFieldsTest, TheSectionWarnsOfAShorterAbbreviationUnderTheLastSymbolTrigger)
{
    Snippet *snippet = plainSnippet(QStringLiteral("me"));
    // The stored abbreviation "ad" is a prefix of the texts typed below.
    plainSnippet(QStringLiteral("short"), QStringLiteral("ad"));
    SettingsController::shared().setAbbreviationsEnabled(true);
    AbbreviationSettingsModel model;
    SnippetSettingsAbbreviationSection section(&model, snippet, {true, true, true});
    section.show();
    // Under the default trigger type, "adr" raises no conflict note.
    model.setAbbreviation(QStringLiteral("adr"));
    EXPECT_FALSE(section.conflictNote()->isVisible());
    // With the last-symbol trigger, typing "adre" would fire the shorter "ad" first, so the note
    // appears and names "ad".
    SettingsController::shared().setAbbreviationsTriggerType(AbbreviationTriggerType::lastSymbol);
    model.setAbbreviation(QStringLiteral("adre"));
    EXPECT_TRUE(section.conflictNote()->isVisible());
    EXPECT_TRUE(section.conflictNote()->text().contains(
        SnippetSettingsAbbreviationSection::conflictText(QStringLiteral("ad"))));
    // "Adre" hides the note, so the prefix comparison here is case-sensitive.
    model.setAbbreviation(QStringLiteral("Adre"));
    EXPECT_FALSE(section.conflictNote()->isVisible());
    // "a" is shorter than "ad", and only a shorter existing abbreviation counts as a conflict.
    model.setAbbreviation(QStringLiteral("a"));
    EXPECT_FALSE(section.conflictNote()->isVisible());
}

TEST_F(AbbreviationFieldsTest, WithAbbreviationsOffTheBarShowsOnlyTheSwitchUntilItIsTurnedOn)
{
    Snippet *snippet = plainSnippet(QStringLiteral("me"));
    SettingsController::shared().setAbbreviationsEnabled(false);
    EditorSnippetSettingsView bar(snippet);
    bar.show();
    SnippetSettingsAbbreviationSection *section = bar.abbreviationSection();
    EXPECT_FALSE(section->abbreviationField()->isVisible());
    EXPECT_TRUE(section->enableAbbreviationsSwitch()->isVisible());
    // Clicking the switch turns the global setting on, and the section replaces the switch with
    // the field and the case picker.
    section->enableAbbreviationsSwitch()->click();
    EXPECT_TRUE(SettingsController::shared().abbreviationsEnabled());
    EXPECT_TRUE(section->abbreviationField()->isVisible());
    EXPECT_TRUE(section->caseSensitivityPicker()->isVisible());
    EXPECT_FALSE(section->enableAbbreviationsSwitch()->isVisible());
}

// The bar's row headline names the field; the sheet has no headline and
// shows the field's own title.
TEST_F(AbbreviationFieldsTest, TheWordAbbreviationIsShownOnceInTheBarAndInTheSheet)
{
    Snippet *snippet = plainSnippet(QStringLiteral("me"), QStringLiteral("ab"));
    SettingsController::shared().setAbbreviationsEnabled(true);
    EditorSnippetSettingsView bar(snippet);
    SnippetSettingsView sheet(snippet);
    // Each tuple carries a name for failure messages, the window to show, and its abbreviation
    // section.
    for (const auto &[name, window, section] :
         {std::tuple<const char *, QWidget *, SnippetSettingsAbbreviationSection *>{"bar", &bar,
                                                                                    bar.abbreviationSection()},
          {"sheet", &sheet, sheet.abbreviationSection()}}) {
        window->show();
        int shown = 0;
        // Counts visible labels reading exactly "Abbreviation"; both the bar and the sheet must
        // show exactly one.
        for (const QLabel *label : window->findChildren<QLabel *>())
            if (label->isVisible() && label->text() == QStringLiteral("Abbreviation"))
                ++shown;
        EXPECT_EQ(shown, 1) << name;
        const QLineEdit *field = section->abbreviationLineEdit();
        // The line edit must be named either by its accessible name or as the buddy of the first
        // label inside the abbreviation field.
        const bool named = field->accessibleName() == QStringLiteral("Abbreviation")
            || section->abbreviationField()->findChild<QLabel *>()->buddy() == field;
        EXPECT_TRUE(named) << name;
    }
}

TEST_F(AbbreviationFieldsTest, TheBarSavesTheTitleAfterAPauseAndTheAbbreviationOnReturn)
{
    Snippet *snippet = plainSnippet(QStringLiteral("me"));
    plainSnippet(QStringLiteral("other"), QStringLiteral("used"));
    SettingsController::shared().setAbbreviationsEnabled(true);
    EditorSnippetSettingsView bar(snippet);
    bar.show();
    bar.titleField()->setText(QStringLiteral("Greeting"));
    // The title is saved only after the delay set in SetUp, so the test waits for it.
    EXPECT_TRUE(waitUntil([&] { return snippet->title() == QStringLiteral("Greeting"); }));
    EXPECT_TRUE(snippet->titleIsCustom());

    QLineEdit *field = bar.abbreviationSection()->abbreviationLineEdit();
    // "used" belongs to the other snippet, so Return brings up an alert titled "Abbreviation
    // Error".
    field->setText(QStringLiteral("used"));
    QTest::keyClick(field, Qt::Key_Return);
    QMessageBox *alert = openAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->windowTitle(), QStringLiteral("Abbreviation Error"));
    alert->button(QMessageBox::Ok)->click();
    // After OK, the bar keeps the refused text in the field while the snippet's stored
    // abbreviation stays empty.
    EXPECT_EQ(field->text(), QStringLiteral("used"));
    EXPECT_TRUE(snippet->abbreviation().isEmpty());

    field->setText(QStringLiteral("grt"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(snippet->abbreviation(), QStringLiteral("grt"));
    // Index 1 of the case picker stores IgnoreCase.
    bar.abbreviationSection()->caseSensitivityPicker()->setCurrentIndex(1);
    EXPECT_EQ(snippet->storedCaseSensitivityType(), CaseSensitivityType::IgnoreCase);
}

TEST_F(AbbreviationFieldsTest, TheCompactFieldStoresWhenItLosesTheFocus)
{
    Snippet *snippet = plainSnippet(QStringLiteral("me"));
    plainSnippet(QStringLiteral("other"), QStringLiteral("used"));
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *field = new AbbreviationTextFieldView(snippet, true, &window);
    auto *other = new QLineEdit(&window);
    layout->addWidget(field);
    layout->addWidget(other);
    // The focus proxy sends the window's focus to the other line edit, so the abbreviation field
    // starts unfocused.
    window.setFocusProxy(other);
    window.show();
    QApplication::setActiveWindow(&window);
    other->setFocus();
    ASSERT_TRUE(waitUntil([&] { return other->hasFocus(); }));
    // At rest an empty field shows nothing; the pointer over it brings the "plus" button.
    EXPECT_FALSE(field->addButton()->isVisible());
    EXPECT_FALSE(field->fieldIsShown());
    field->setHovering(true);
    EXPECT_TRUE(field->addButton()->isVisible());
    // The plus button focuses the field and seeds the model with a single space.
    field->addButton()->click();
    EXPECT_TRUE(waitUntil([&] { return field->fieldHasFocus(); }));
    EXPECT_EQ(field->model()->abbreviation(), QStringLiteral(" "));
    // The typed spaces are stripped when focus leaves the field, leaving "ty" stored.
    QTest::keyClicks(field->textField(), "t y");
    other->setFocus();
    EXPECT_TRUE(waitUntil([&] { return snippet->abbreviation() == QStringLiteral("ty"); }));

    field->textField()->setFocus();
    field->textField()->selectAll();
    QTest::keyClicks(field->textField(), "used");
    // Leaving the field with "used" triggers a refused save; after OK, the compact field restores
    // the stored "ty".
    other->setFocus();
    QMessageBox *alert = openAlert();
    ASSERT_NE(alert, nullptr);
    alert->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(waitUntil([&] { return field->textField()->text() == QStringLiteral("ty"); }));
    EXPECT_EQ(snippet->abbreviation(), QStringLiteral("ty"));
}

} // namespace

namespace {

// What the application gives the snippet list's rows.
class RowFieldServices final : public LibraryServices
{
public:
    // Hands the list the list-row variant of the field and passes the list's finished callback
    // through unchanged.
    QWidget *abbreviationField(Snippet *snippet, QWidget *parent, std::function<void()> finished) override
    {
        return AbbreviationTextFieldView::forListRow(snippet, parent, std::move(finished));
    }
};

// A list row edits the abbreviation in the one abbreviation field: spaces
// are removed, a rejected text is reported and the stored one comes back,
// whether the user leaves the field or presses Return in it.
TEST_F(AbbreviationFieldsTest, AListRowStoresWithoutSpacesAndReportsARejectedAbbreviation)
{
    Snippet *snippet = plainSnippet(QStringLiteral("me"), QStringLiteral("old"));
    plainSnippet(QStringLiteral("other"), QStringLiteral("used"));
    // Installed so that list rows can get their field from the registry; removed again at the end
    // of the test.
    ServiceRegistry::install<LibraryServices>(std::make_shared<RowFieldServices>());
    NavigationModel::shared().finishInitiating();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *list = new SnippetsListView(CategorySelection::ofType(CategoryType::AllSnippets), &window);
    auto *after = new QLineEdit(&window);
    layout->addWidget(list);
    layout->addWidget(after);
    window.resize(500, 400);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(waitUntil([&] { return list->model()->rowOf(snippet) >= 0; }));

    // Asks the list to edit the snippet's abbreviation, then waits until the row's line edit
    // exists and has focus; returns nullptr on timeout.
    const auto editRow = [&] {
        list->editAbbreviation(snippet);
        QLineEdit *field = nullptr;
        waitUntil([&] {
            field = list->table()->findChild<QLineEdit *>(QStringLiteral("abbreviationTextField"));
            return field && field->hasFocus();
        });
        return field;
    };
    // The row editor counts as closed once the table has no child line edit with that object name.
    const auto rowEditorIsClosed
        = [&] { return !list->table()->findChild<QLineEdit *>(QStringLiteral("abbreviationTextField")); };
    // Each ending key stores a different text, so every round's save can be observed as a change.
    const struct {
        const char *name;
        Qt::Key key;
        QString stored;
    } endings[] = {
        {"Tab", Qt::Key_Tab, QStringLiteral("ab")},
        {"Return", Qt::Key_Return, QStringLiteral("cd")},
        {"Enter", Qt::Key_Enter, QStringLiteral("ef")},
    };
    for (const auto &ending : endings) {
        SCOPED_TRACE(ending.name);
        QLineEdit *field = editRow();
        ASSERT_NE(field, nullptr);
        field->selectAll();
        // Types the stored text with a space after its first letter, for example "a b" for "ab",
        // to check that the row strips spaces.
        QTest::keyClicks(field, ending.stored.left(1) + QLatin1Char(' ') + ending.stored.mid(1));
        QTest::keyClick(field, ending.key);
        EXPECT_TRUE(waitUntil([&] { return snippet->abbreviation() == ending.stored; }));
        EXPECT_TRUE(waitUntil(rowEditorIsClosed));

        field = editRow();
        ASSERT_NE(field, nullptr);
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("used"));
        QTest::keyClick(field, ending.key);
        QMessageBox *alert = openAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->windowTitle(), QStringLiteral("Abbreviation Error"));
        alert->button(QMessageBox::Ok)->click();
        // After OK, the refused "used" is replaced by this round's stored text.
        EXPECT_TRUE(waitUntil([&] { return field->text() == ending.stored; })) << field->text().toStdString();
        // The field takes the focus back within its window (which the window manager activates again).
        EXPECT_TRUE(waitUntil([&] { return window.focusWidget() == field; }));
        EXPECT_EQ(snippet->abbreviation(), ending.stored);
        // Passes only when no visible top-level message box remains, proving the single alert
        // closed with its OK.
        EXPECT_TRUE(waitUntil([] {
            const QWidgetList shown = QApplication::topLevelWidgets();
            return std::none_of(shown.begin(), shown.end(), [](QWidget *widget) {
                return qobject_cast<QMessageBox *>(widget) && widget->isVisible();
            });
        })) << "one alert, gone with its OK";
        // Leaving the field again, back in the active window, closes the row's editor.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
        // Tab leaves the field with unchanged text, which closes the row editor.
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_TRUE(waitUntil(rowEditorIsClosed));
    }
    ServiceRegistry::uninstall<LibraryServices>();
}

} // namespace

namespace {

// The abbreviation field of a list row for `snippet`, shown in `window`.
AbbreviationTextFieldView *shownListRowField(Snippet *snippet, QWidget &window)
{
    auto *layout = new QHBoxLayout(&window);
    // The finished callback does nothing, so the view stays in the window for palette checks.
    auto *view = AbbreviationTextFieldView::forListRow(snippet, &window, [] {});
    layout->addWidget(view);
    window.show();
    return view;
}

QLineEdit *textFieldOf(AbbreviationTextFieldView *view)
{
    // Looks up the inner line edit by its object name; returns nullptr when there is none.
    return view->findChild<QLineEdit *>(QStringLiteral("abbreviationTextField"));
}

void focus(QWidget &window, QLineEdit *field)
{
    // setFocus gives keyboard focus only inside the active window, so the window is activated
    // first. The ASSERT here aborts only this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    QApplication::setActiveWindow(&window);
    field->setFocus();
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
}

// The field is drawn over a list row's title: its background is opaque,
// focused or not, so that the title never shows through it.
TEST_F(AbbreviationFieldsTest, TheFieldHidesWhatIsUnderIt)
{
    Snippet *snippet = plainSnippet(QStringLiteral("me"), QStringLiteral("abc"));
    QWidget window;
    AbbreviationTextFieldView *view = shownListRowField(snippet, window);
    QLineEdit *field = textFieldOf(view);
    ASSERT_NE(field, nullptr);
    // Checks the unfocused state first and then the focused one; both the field's Base colour and
    // every label's Window colour must be fully opaque.
    for (const bool focused : {false, true}) {
        if (focused) {
            ASSERT_NO_FATAL_FAILURE(focus(window, field));
        }
        EXPECT_EQ(field->palette().color(QPalette::Base).alpha(), 255) << focused;
        for (QLabel *label : view->findChildren<QLabel *>())
            EXPECT_EQ(label->palette().color(QPalette::Window).alpha(), 255) << focused;
    }
}

// Focused, the field's tint moves toward the window's ink; on a dark palette
// that ink is as light as the abbreviation, which must still read on it.
TEST_F(AbbreviationFieldsTest, TheAbbreviationReadsOnTheFieldInALightAndADarkPalette)
{
    inLightAndDarkPalettes([this](const QString &appearance, const QPalette &palette) {
        // The appearance name doubles as the abbreviation text, so each palette run stores a
        // different abbreviation.
        Snippet *snippet = plainSnippet(QStringLiteral("me"), appearance);
        QWidget window;
        QLineEdit *field = textFieldOf(shownListRowField(snippet, window));
        ASSERT_NE(field, nullptr);
        ASSERT_NO_FATAL_FAILURE(focus(window, field));
        const QPalette shown = field->palette();
        // In both palettes, the focused text colour must reach a contrast ratio of at least 4.5
        // against the field's Base colour.
        EXPECT_GE(ReadableIcon::contrastRatio(shown.color(QPalette::Text), shown.color(QPalette::Base)), 4.5)
            << appearance.toStdString();
        // Still a tint, so that the focused field stands out from the row.
        EXPECT_NE(shown.color(QPalette::Base), palette.color(QPalette::Base)) << appearance.toStdString();
    });
}

} // namespace
