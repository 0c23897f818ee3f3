/*
 * Drives the general settings pane and checks each control's default and the raw value or flag it
 * writes to the standard or group defaults. It also checks that the controls follow changes made
 * through SettingsController. The choose helper picks combo items by their text and emits
 * activated, since setCurrentIndex alone doesn't. Tests that change process-wide state (the icon
 * theme, the application font or the static shortcut recorder factory) put it back before they
 * end.
 */
#include "settings/GeneralSettingsView.h"

#include "SettingsTestSupport.h"
#include "store/SnippetTextAttributes.h"
#include "support/ShownTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>

namespace {

class GeneralSettingsViewTest : public SettingsPaneTest
{
protected:
    static void choose(QComboBox *picker, const QString &text)
    {
        // ASSERT_GE in this void helper returns only from the helper when the text is missing; the
        // calling test goes on.
        const int index = picker->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        picker->setCurrentIndex(index);
        Q_EMIT picker->activated(index);
    }
};

TEST_F(GeneralSettingsViewTest, AFreshInstallationShowsTheDefaults)
{
    auto &view = open<GeneralSettingsView>();
    EXPECT_TRUE(view.showInMenuBarToggle()->isChecked());
    EXPECT_EQ(view.formatPicker()->currentText(), QStringLiteral("Plain Text"));
    EXPECT_EQ(view.caseSensitivityPicker()->currentText(), QStringLiteral("Case Sensitive"));
    // The slider starts at the system font size, rounded and kept within 10 to 24.
    EXPECT_EQ(view.fontSizeSlider()->value(), qBound(10, qRound(SettingsController::systemFontSize()), 24));
    EXPECT_TRUE(view.formatInspectorToggle()->isChecked());
    EXPECT_TRUE(view.macroSettingsToggle()->isChecked());
    for (QCheckBox *box : view.searchScopeBoxes())
        EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
    EXPECT_EQ(view.previewPositionPicker()->currentText(), QStringLiteral("Center of screen"));
    EXPECT_TRUE(view.transparentPreviewToggle()->isChecked());
}

TEST_F(GeneralSettingsViewTest, PickersListTheirItemsInOrderAndStoreRawValues)
{
    auto &view = open<GeneralSettingsView>();
    QStringList formats;
    for (int index = 0; index < view.formatPicker()->count(); ++index)
        formats << view.formatPicker()->itemText(index);
    EXPECT_EQ(formats, (QStringList{"Plain Text", "Formatted", "Image", "Smart", "Code"}));

    struct Case {
        QComboBox *picker;
        const char *item;
        const char *key;
        qint64 stored;
    };
    // Stored raw values per item: Code 8, Smart 5, Adapt Case 2, Ignore Case 1, next to the cursor
    // 2, centre of screen 4. They don't follow the items' positions in the pickers.
    const Case cases[] = {
        {view.formatPicker(), "Code", "SnippetFormat", 8},
        {view.formatPicker(), "Smart", "SnippetFormat", 5},
        {view.caseSensitivityPicker(), "Adapt Case", "SnippetCaseSensitivity", 2},
        {view.caseSensitivityPicker(), "Ignore Case", "SnippetCaseSensitivity", 1},
        {view.previewPositionPicker(), "Next to the cursor", "PreviewWindowPosition", 2},
        {view.previewPositionPicker(), "Center of screen", "PreviewWindowPosition", 4},
    };
    for (const Case &c : cases) {
        choose(c.picker, QString::fromUtf8(c.item));
        EXPECT_EQ(standard().integerValue(QString::fromLatin1(c.key)), c.stored) << c.item;
    }
}

TEST_F(GeneralSettingsViewTest, TheTextsUnderThePickersFollowTheChoice)
{
    auto &view = open<GeneralSettingsView>();
    choose(view.formatPicker(), QStringLiteral("Code"));
    EXPECT_EQ(view.formatHelp()->text(), helpText(SnippetType::code));
    choose(view.caseSensitivityPicker(), QStringLiteral("Adapt Case"));
    EXPECT_TRUE(
        view.caseDescription()->text().startsWith(QStringLiteral("Adapt Snippet Text to Case of Abbreviation\n")));
}

TEST_F(GeneralSettingsViewTest, TogglesWriteTheirKeys)
{
    auto &view = open<GeneralSettingsView>();
    struct Case {
        QCheckBox *toggle;
        const char *key;
    };
    const Case cases[] = {
        {view.showInMenuBarToggle(), "ShowZSInMenuBar"},
        {view.formatInspectorToggle(), "ShowFormatInspector"},
        {view.macroSettingsToggle(), "OpenMacroSettingsAfterInsert"},
        {view.transparentPreviewToggle(), "UseTransparentBacgroundForPreview"},
    };
    for (const Case &c : cases) {
        // All four toggles start on, so the first click stores false and the second stores true.
        QTest::mouseClick(c.toggle, Qt::LeftButton, {}, QPoint(5, c.toggle->height() / 2));
        EXPECT_EQ(standard().boolValue(QString::fromLatin1(c.key)), false) << c.key;
        QTest::mouseClick(c.toggle, Qt::LeftButton, {}, QPoint(5, c.toggle->height() / 2));
        EXPECT_EQ(standard().boolValue(QString::fromLatin1(c.key)), true) << c.key;
    }
}

TEST_F(GeneralSettingsViewTest, TheFontSizeSliderStoresWholePointsAndRebuildsTheText)
{
    auto &view = open<GeneralSettingsView>();
    QSignalSpy rebuilt(&settings(), &SettingsController::editorFontSizeChanged);
    // Values outside the slider's range are clamped: 30 stores 24 and 5 stores 10. Each store
    // emits editorFontSizeChanged once, three times in all, and the label shows the last value.
    view.fontSizeSlider()->setValue(30);
    EXPECT_EQ(standard().doubleValue(QStringLiteral("EditorFontSize")), 24.0);
    view.fontSizeSlider()->setValue(5);
    EXPECT_EQ(standard().doubleValue(QStringLiteral("EditorFontSize")), 10.0);
    view.fontSizeSlider()->setValue(17);
    EXPECT_EQ(standard().doubleValue(QStringLiteral("EditorFontSize")), 17.0);
    EXPECT_EQ(rebuilt.count(), 3);
    EXPECT_EQ(view.fontSizeValue()->text(), QStringLiteral("17"));
}

TEST_F(GeneralSettingsViewTest, SearchScopesKeepAtLeastTheText)
{
    auto &view = open<GeneralSettingsView>();
    const QList<QCheckBox *> &boxes = view.searchScopeBoxes();
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[0]->text(), QStringLiteral("Title"));
    EXPECT_EQ(boxes[1]->text(), QStringLiteral("Text"));
    EXPECT_EQ(boxes[2]->text(), QStringLiteral("Abbreviation"));

    // Unchecking Abbreviation stores 5, Title and Text together. Unchecking Title then leaves 4,
    // Text alone. Unchecking Text as well would leave nothing, so the view keeps Text checked and
    // the value stays 4.
    boxes[2]->click();
    EXPECT_EQ(group().integerValue(QStringLiteral("SearchScopes")), 5);
    boxes[0]->click();
    boxes[1]->click();
    EXPECT_EQ(group().integerValue(QStringLiteral("SearchScopes")), 4);
    EXPECT_TRUE(boxes[1]->isChecked());
    EXPECT_FALSE(boxes[0]->isChecked());
}

TEST_F(GeneralSettingsViewTest, ControlsFollowChangesMadeElsewhere)
{
    auto &view = open<GeneralSettingsView>();
    // Setting values through SettingsController while the pane is open updates its controls
    // without reopening it.
    settings().setShowInMenuBar(false);
    settings().setSnippetFormat(SnippetType::image);
    EXPECT_FALSE(view.showInMenuBarToggle()->isChecked());
    EXPECT_EQ(view.formatPicker()->currentText(), QStringLiteral("Image"));
}

TEST_F(GeneralSettingsViewTest, TheApplicationSuppliesTheShortcutRecorder)
{
    QWidget *made = nullptr;
    // The factory is static, so it is reset right after opening and later views don't use it. The
    // widget it makes is placed inside the pane and sized 150 wide.
    GeneralSettingsView::setShortcutRecorderFactory([&made](QWidget *parent) {
        made = new QWidget(parent);
        return made;
    });
    auto &view = open<GeneralSettingsView>();
    GeneralSettingsView::setShortcutRecorderFactory({});
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(view.isAncestorOf(made));
    EXPECT_EQ(made->width(), 150);
}

// Every section header shows its symbol in the icon theme the application
// falls back on, none an empty space before its title.
TEST_F(GeneralSettingsViewTest, EverySectionShowsItsSymbol)
{
    const QString theme = QIcon::themeName();
    const QStringList searchPaths = QIcon::themeSearchPaths();
    // The theme and search path are set before opening, so the header icons resolve from Adwaita
    // in /usr/share/icons.
    QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    auto &view = open<GeneralSettingsView>();
    int symbols = 0;
    for (const QGroupBox *section : view.findChildren<QGroupBox *>()) {
        QString title;
        const QLabel *symbol = nullptr;
        for (const QLabel *label : section->findChildren<QLabel *>()) {
            // A symbol is an empty-text label two levels below the section. The first bold label
            // found becomes the title used in failure messages.
            if (label->text().isEmpty() && !label->parentWidget()->findChildren<QLabel *>().isEmpty()
                && label->parentWidget()->parentWidget() == section)
                symbol = label;
            else if (title.isEmpty() && label->font().bold())
                title = label->text();
        }
        if (!symbol)
            continue;
        ++symbols;
        EXPECT_FALSE(symbol->pixmap().isNull()) << title.toStdString();
    }
    // Sections without a symbol label are skipped. Four have one, and each must carry a pixmap.
    EXPECT_EQ(symbols, 4);
    QIcon::setThemeName(theme);
    QIcon::setThemeSearchPaths(searchPaths);
}

} // namespace

// A desktop font smaller or larger than the slider's sizes: the slider, its
// number and the editor's text agree on the nearer end.
TEST_F(GeneralSettingsViewTest, TheFontSizeSliderShowsTheSizeInUse)
{
    const QFont desktop = QApplication::font();
    // Desktop sizes 9 and 30 fall outside 10 to 24 and show as the nearer ends, 10 and 24; 12
    // shows as itself. A fresh view is opened for each size after the application font changes.
    for (const auto &[desktopSize, shown] : {std::pair{9.0, 10}, std::pair{30.0, 24}, std::pair{12.0, 12}}) {
        QFont font = desktop;
        font.setPointSizeF(desktopSize);
        QApplication::setFont(font);
        auto &view = open<GeneralSettingsView>();
        EXPECT_EQ(view.fontSizeSlider()->value(), shown) << desktopSize;
        EXPECT_EQ(view.fontSizeValue()->text(), QString::number(shown)) << desktopSize;
        EXPECT_DOUBLE_EQ(SettingsController::shared().editorFontSize(), shown) << desktopSize;
    }
    QApplication::setFont(desktop);
}

TEST_F(GeneralSettingsViewTest, NoShownTextLooksLikeATextKeyForAnyFormat)
{
    // Every snippet format is set in turn and a view opened for each, since the help text shown
    // depends on the format.
    for (const SnippetType type : EnumCases<SnippetType>::all) {
        SettingsController::shared().setSnippetFormat(type);
        auto &view = open<GeneralSettingsView>();
        EXPECT_EQ(ShownTexts::keyLikeTextsOf(&view), QStringList()) << title(type).toStdString();
    }
}
