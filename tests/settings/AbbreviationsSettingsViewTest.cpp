/*
 * Drives the abbreviations settings pane through its public widgets and checks what each action
 * writes to the shared settings, the group defaults and the persistent store. Tests of the
 * trigger, delimiter and application sections call enableAbbreviations before opening the view,
 * because those sections only show when the feature is on. Application tests write real desktop
 * entries with installApplication and read the stored identifiers back through globalList.
 * Locale-dependent tests set the default locale only around the call that builds the texts, then
 * restore it at once.
 */
#include "settings/AbbreviationsSettingsView.h"

#include "SettingsTestSupport.h"
#include "settings/AbbreviationExampleModel.h"
#include "store/ListedApp.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/SettingsEnums.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>

namespace {

class AbbreviationsSettingsViewTest : public SettingsPaneTest
{
protected:
    void SetUp() override
    {
        SettingsPaneTest::SetUp();
        // Starting with within-word expansion off makes the first click on its toggle turn it on,
        // which TogglesWriteTheirKeys expects.
        settings().setExpandAbbreviationWithinWord(false);
    }
    // Writes the enabled flag straight into the group defaults, so the view opens already switched
    // on without going through the toggle's accessibility check. It also picks the delimiter
    // trigger, so the delimiter row and the remove-delimiter toggle are shown.
    void enableAbbreviations()
    {
        group().setValue(QStringLiteral("AbbreviationsEnabled"), true);
        settings().setAbbreviationsTriggerType(AbbreviationTriggerType::delimiterKey);
    }
    // A desktop entry in the user's applications folder; answers its path.
    static QString installApplication(const QString &id)
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + id + QStringLiteral(".desktop");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The entry carries only the keys needed to be read as an application, with the identifier
        // as its name. The file is flushed and closed when QFile leaves scope on return.
        file.write("[Desktop Entry]\nType=Application\nName=" + id.toUtf8() + "\nExec=true\n");
        return path;
    }
    QStringList globalList()
    {
        QStringList ids;
        // Collects the identifiers of each ListedApp in the context whose type marks the global
        // list, in the order the context returns them.
        for (ListedApp *app : PersistenceController::shared().context()->objects<ListedApp>()) {
            if (app->type() == ListedApp::kGlobalListType)
                ids << app->bundleID();
        }
        return ids;
    }
    static qint64 storedDelimiters() { return LegacySettingsController::shared().abbreviationDelimiterKey(); }
    static QCheckBox *delimiterBox(AbbreviationsSettingsView &view, const QString &title)
    {
        // Finds a box by its shown title. When none matches, it records a non-fatal failure naming
        // the title and answers nullptr.
        for (QCheckBox *box : view.delimiterBoxes()) {
            if (box->text() == title)
                return box;
        }
        ADD_FAILURE() << title.toStdString();
        return nullptr;
    }
};

TEST_F(AbbreviationsSettingsViewTest, SwitchedOffOnlyTheFirstSectionShows)
{
    auto &view = open<AbbreviationsSettingsView>();
    EXPECT_FALSE(view.enableToggle()->isChecked());
    EXPECT_FALSE(view.triggerSection()->isVisible());
    EXPECT_FALSE(view.neverExpandSection()->isVisible());
    EXPECT_FALSE(view.exampleModel()->demoIsRunning());

    // Switching on also sets AutoPasteEnabled in the standard defaults, reveals both later
    // sections and starts the demo. Switching off again stops it.
    view.enableToggle()->click();
    EXPECT_EQ(group().boolValue(QStringLiteral("AbbreviationsEnabled")), true);
    EXPECT_EQ(standard().boolValue(QStringLiteral("AutoPasteEnabled")), true);
    EXPECT_TRUE(view.triggerSection()->isVisible());
    EXPECT_TRUE(view.neverExpandSection()->isVisible());
    EXPECT_TRUE(view.exampleModel()->demoIsRunning());

    view.enableToggle()->click();
    EXPECT_FALSE(view.exampleModel()->demoIsRunning());
}

TEST_F(AbbreviationsSettingsViewTest, WithoutAccessibilityTheSwitchReturnsToOff)
{
    // With accessibility refused, the click is undone: the switch unchecks, the stored flag stays
    // false and the trigger section stays hidden.
    grantAccessibility(false);
    auto &view = open<AbbreviationsSettingsView>();
    view.enableToggle()->click();
    EXPECT_FALSE(view.enableToggle()->isChecked());
    EXPECT_EQ(group().boolValue(QStringLiteral("AbbreviationsEnabled")), false);
    EXPECT_FALSE(view.triggerSection()->isVisible());
}

TEST_F(AbbreviationsSettingsViewTest, LearnMoreShowsThePrivacyNote)
{
    auto &view = open<AbbreviationsSettingsView>();
    EXPECT_FALSE(view.privacyNote()->isVisible());
    view.learnMoreButton()->click();
    EXPECT_FALSE(view.learnMoreButton()->isVisible());
    EXPECT_TRUE(view.privacyNote()->isVisible());
    EXPECT_TRUE(view.privacyNote()->text().startsWith(QStringLiteral("If you use the Abbreviations feature")));
}

TEST_F(AbbreviationsSettingsViewTest, TheTriggerDecidesWhetherDelimitersShow)
{
    enableAbbreviations();
    auto &view = open<AbbreviationsSettingsView>();
    EXPECT_EQ(view.triggerPicker()->itemText(0), QStringLiteral("Last symbol of an abbreviation"));
    EXPECT_EQ(view.triggerPicker()->itemText(1), QStringLiteral("Delimiter symbol or key"));
    EXPECT_TRUE(view.delimiterRow()->isVisible());
    EXPECT_TRUE(view.removeDelimiterToggle()->isVisible());

    // setCurrentIndex alone doesn't emit activated, which Qt only fires on user interaction, so
    // the test emits it to run the view's handler. Index 0, the last-symbol trigger, stores raw
    // value 1 and hides the delimiter controls.
    view.triggerPicker()->setCurrentIndex(0);
    Q_EMIT view.triggerPicker()->activated(0);
    EXPECT_EQ(standard().integerValue(QStringLiteral("AbbreviationsTriggerType")), 1);
    EXPECT_FALSE(view.delimiterRow()->isVisible());
    EXPECT_FALSE(view.removeDelimiterToggle()->isVisible());
}

TEST_F(AbbreviationsSettingsViewTest, DelimiterBoxesSetTheirBitsAndSpaceStaysWhenAllAreOff)
{
    enableAbbreviations();
    auto &view = open<AbbreviationsSettingsView>();
    ASSERT_EQ(view.delimiterBoxes().size(), 30);
    EXPECT_EQ(view.delimiterBoxes().first()->text(), QStringLiteral("Space"));
    EXPECT_TRUE(view.delimiterBoxes().first()->isChecked());

    // Clicking ? with Space on stores 524289. Dropping Space leaves 524288, so Space owns 1 and ?
    // owns 524288. Dropping ? too would leave nothing, so the view falls back to Space alone: it
    // stores 1 and shows Space checked again.
    delimiterBox(view, QStringLiteral("?"))->click();
    EXPECT_EQ(storedDelimiters(), 524289);
    delimiterBox(view, QStringLiteral("Space"))->click();
    EXPECT_EQ(storedDelimiters(), 524288);
    delimiterBox(view, QStringLiteral("?"))->click();
    EXPECT_EQ(storedDelimiters(), 1);
    EXPECT_TRUE(delimiterBox(view, QStringLiteral("Space"))->isChecked());
    EXPECT_FALSE(delimiterBox(view, QStringLiteral("?"))->isChecked());
}

TEST_F(AbbreviationsSettingsViewTest, TogglesWriteTheirKeys)
{
    enableAbbreviations();
    auto &view = open<AbbreviationsSettingsView>();
    // The remove-delimiter default isn't fixed here, so the check is only that one click flips
    // whatever was stored.
    const bool removeBefore = settings().removeTriggerKey();
    view.removeDelimiterToggle()->click();
    EXPECT_EQ(settings().removeTriggerKey(), !removeBefore);
    view.withinWordToggle()->click();
    EXPECT_EQ(settings().expandAbbreviationWithinWord(), true);
}

TEST_F(AbbreviationsSettingsViewTest, TheExampleQuotesThePairAndRestartsWhenEndOfWordChanges)
{
    enableAbbreviations();
    const QLocale before;
    // The default locale is US English only while the view builds its texts, so the quoted
    // sentence and its curly quotes are known.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto &view = open<AbbreviationsSettingsView>();
    QLocale::setDefault(before);
    EXPECT_EQ(view.exampleSentence()->text(),
              QStringLiteral("Let's say you want to type \u201Cthx\u201D in order to get "
                             "\u201CThank you!\u201D."));
    // The demo types the abbreviation one letter at a time. It starts at "t", and waitUntil polls
    // until the second letter appears.
    EXPECT_EQ(view.exampleLine()->text(), QStringLiteral("t"));
    EXPECT_TRUE(waitUntil([&] { return view.exampleLine()->text() == QStringLiteral("th"); }));

    // Changing within-word expansion restarts the demo from the first letter of the abbreviation
    // it types. The sentence quotes exampleAbbreviation, not the displayed form.
    view.withinWordToggle()->click();
    AbbreviationExampleModel *model = view.exampleModel();
    EXPECT_EQ(view.exampleLine()->text(), model->displayedExampleAbbreviation().left(1));
    EXPECT_TRUE(view.exampleSentence()->text().contains(model->exampleAbbreviation()));
    EXPECT_FALSE(view.exampleSentence()->text().contains(model->displayedExampleAbbreviation()));

    // Hiding the pane is enough to stop the demo; no toggle is needed.
    view.hide();
    EXPECT_FALSE(model->demoIsRunning());
}

TEST_F(AbbreviationsSettingsViewTest, TheExpandedLineIsDrawnInTheAccentColour)
{
    enableAbbreviations();
    // Set after enableAbbreviations, this overrides its delimiter choice.
    settings().setAbbreviationsTriggerType(AbbreviationTriggerType::lastSymbol);
    auto &view = open<AbbreviationsSettingsView>();
    const QColor plain = view.exampleLine()->palette().color(QPalette::WindowText);
    // Waits up to 4000 ms for the expansion. The line's text colour must then move away from the
    // plain colour within 1000 ms and come back to it within 2000 ms.
    ASSERT_TRUE(waitUntil([&] { return view.exampleModel()->showExpansionEffect(); }, 4000));
    EXPECT_EQ(view.exampleLine()->text(), QStringLiteral("Thank you!"));
    EXPECT_TRUE(waitUntil([&] { return view.exampleLine()->palette().color(QPalette::WindowText) != plain; }, 1000));
    EXPECT_TRUE(waitUntil([&] { return view.exampleLine()->palette().color(QPalette::WindowText) == plain; }, 2000));
}

TEST_F(AbbreviationsSettingsViewTest, ApplicationsAreAddedOnceAndUnknownOnesAreSkipped)
{
    enableAbbreviations();
    auto &view = open<AbbreviationsSettingsView>();
    const QString editor = installApplication(QStringLiteral("org.example.Editor"));
    // The chooser is replaced so no dialog opens. It answers a path that doesn't exist and the
    // installed editor entry.
    view.setApplicationChooser([&](QWidget *) {
        return QStringList{rootPath() + QStringLiteral("/elsewhere/missing.desktop"), editor};
    });
    view.addApplicationButton()->click();
    // The missing path is skipped, and adding the editor a second time makes no second entry, so
    // one identifier is stored and one row listed. The context still holds unsaved changes, so
    // adding doesn't save.
    view.addApplications({editor});
    EXPECT_EQ(globalList(), QStringList{QStringLiteral("org.example.Editor")});
    EXPECT_EQ(view.applicationList()->count(), 1);
    EXPECT_TRUE(PersistenceController::shared().context()->hasChanges());
}

TEST_F(AbbreviationsSettingsViewTest, RemovingSelectedApplicationsDeletesThemAndSavesOnce)
{
    enableAbbreviations();
    auto &view = open<AbbreviationsSettingsView>();
    view.addApplications({installApplication(QStringLiteral("one")), installApplication(QStringLiteral("two")),
                          installApplication(QStringLiteral("three"))});
    ASSERT_EQ(view.applicationList()->count(), 3);
    // Remove stays disabled until a row is selected.
    EXPECT_FALSE(view.removeApplicationButton()->isEnabled());
    // In the order of their identifiers: one, three, two.
    view.applicationList()->item(0)->setSelected(true);
    view.applicationList()->item(1)->setSelected(true);
    EXPECT_TRUE(view.removeApplicationButton()->isEnabled());
    // Removing deletes the two selected entries and saves, leaving no pending changes in the
    // context.
    view.removeApplicationButton()->click();
    EXPECT_EQ(globalList(), QStringList{QStringLiteral("two")});
    EXPECT_FALSE(PersistenceController::shared().context()->hasChanges());
    EXPECT_EQ(view.applicationList()->count(), 1);
}

TEST_F(AbbreviationsSettingsViewTest, TheListIsInTheOrderOfTheApplicationsIdentifiers)
{
    enableAbbreviations();
    auto &view = open<AbbreviationsSettingsView>();
    // These are added one at a time in unsorted order. Each row keeps its identifier under
    // Qt::UserRole, and the list sorts rows by that identifier.
    for (const char *identifier : {"org.example.Zed", "com.example.Mail", "org.example.Anvil", "com.example.Browser"})
        view.addApplications({installApplication(QString::fromLatin1(identifier))});
    QStringList shown;
    for (int row = 0; row < view.applicationList()->count(); ++row)
        shown << view.applicationList()->item(row)->data(Qt::UserRole).toString();
    EXPECT_EQ(shown, (QStringList{"com.example.Browser", "com.example.Mail", "org.example.Anvil", "org.example.Zed"}));
}

TEST_F(AbbreviationsSettingsViewTest, FrenchTitlesGetWiderDelimiterColumns)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // The width is read once while French is the default and again after restoring the locale:
    // French titles need 80 against 70.
    const int french = AbbreviationsSettingsView::minimumDelimiterColumnWidth();
    QLocale::setDefault(before);
    EXPECT_EQ(french, 80);
    EXPECT_EQ(AbbreviationsSettingsView::minimumDelimiterColumnWidth(), 70);
}

} // namespace
