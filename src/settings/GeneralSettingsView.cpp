/*
 * Builds the General pane from four sections in which each control writes one setting when the
 * user acts. showSettings mirrors SettingsController and LegacySettingsController back into the
 * controls, setting the combo boxes and the slider under signal blockers. It reruns on any
 * settingChanged and on searchScopesChanged, so changes made elsewhere appear here. The shortcut
 * recorder comes from one factory shared by every view, read only while a view is built. The
 * search scope checkboxes follow the order of SearchScopes::allMembers, which showSettings relies
 * on when it matches them to bits.
 */
#include "settings/GeneralSettingsView.h"

#include "store/LegacySettingsController.h"
#include "store/SettingsController.h"
#include "store/SettingsEnums.h"
#include "store/SnippetTextAttributes.h"
#include "widgets/SettingsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

GeneralSettingsView::ShortcutRecorderFactory &shortcutRecorderFactory()
{
    // A function-local static exists on first use, whatever the static initialisation order; it
    // stays empty until setShortcutRecorderFactory is called.
    static GeneralSettingsView::ShortcutRecorderFactory factory;
    return factory;
}

// Range of the font size slider, in points.
constexpr int kSmallestFontSize = 10;
constexpr int kLargestFontSize = 24;

// Selects the item whose data is `value` without announcing it.
void selectData(QComboBox *picker, qint64 value)
{
    const QSignalBlocker blocker(picker);
    // findData returns -1 for a value with no item, which clears the selection instead of keeping
    // a stale one.
    picker->setCurrentIndex(picker->findData(value));
}

QHBoxLayout *rowOf(QWidget *widget)
{
    // The layout is installed on the widget and has no margins, so rows line up with the section's
    // other controls.
    auto *row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

// A row of a title and its picker, with a note under it; added to the section.
QComboBox *pickerWithNote(const QString &title, QGroupBox *section, QLabel **note)
{
    auto *widget = new QWidget(section);
    QVBoxLayout *column = SettingsForm::column(widget);
    auto *pickerRow = new QWidget(widget);
    QHBoxLayout *row = rowOf(pickerRow);
    row->addWidget(new QLabel(title, pickerRow));
    row->addStretch();
    auto *picker = new QComboBox(pickerRow);
    picker->setAccessibleName(title);
    row->addWidget(picker);
    column->addWidget(pickerRow);
    *note = SettingsForm::note({}, widget);
    column->addWidget(*note);
    section->layout()->addWidget(widget);
    return picker;
}

} // namespace

void GeneralSettingsView::setShortcutRecorderFactory(ShortcutRecorderFactory factory)
{
    // Only views constructed after this call get the new recorder, since buildAccessSection reads
    // the factory once.
    shortcutRecorderFactory() = std::move(factory);
}

GeneralSettingsView::GeneralSettingsView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("GeneralSettingsView"));
    QVBoxLayout *layout = SettingsForm::paneLayout(this);
    layout->addWidget(buildAppSection());
    layout->addWidget(buildEditorSection());
    layout->addWidget(buildAccessSection());
    layout->addWidget(buildPreviewSection());
    SettingsForm::finishPane(layout);
    // This must follow all four builders, since it dereferences every control member.
    showSettings();
    connect(&SettingsController::shared(), &SettingsController::settingChanged, this,
            &GeneralSettingsView::showSettings);
    // Search scopes are stored by the legacy controller, which announces them with its own signal.
    connect(&LegacySettingsController::shared(), &LegacySettingsController::searchScopesChanged, this,
            &GeneralSettingsView::showSettings);
}

QWidget *GeneralSettingsView::buildAppSection()
{
    QGroupBox *section = SettingsForm::section(this, tr("App"), QStringLiteral("applications-other"));
    m_showInMenuBar = new QCheckBox(tr("Show app in system tray"), section);
    section->layout()->addWidget(m_showInMenuBar);
    connect(m_showInMenuBar, &QCheckBox::toggled, this,
            [](bool on) { SettingsController::shared().setShowInMenuBar(on); });
    return section;
}

QWidget *GeneralSettingsView::buildEditorSection()
{
    SettingsController &settings = SettingsController::shared();
    QGroupBox *section = SettingsForm::section(this, tr("Snippet Editor"), QStringLiteral("window-new"));

    m_format = pickerWithNote(tr("Format of new snippets"), section, &m_formatHelp);
    for (SnippetType type : EnumCases<SnippetType>::all) {
        // Each item carries its enum value as qint64 data and its help text as tooltip; the note
        // under the picker shows the help only for the stored format.
        m_format->addItem(QIcon::fromTheme(symbolName(type)), title(type), qint64(type));
        m_format->setItemData(m_format->count() - 1, helpText(type), Qt::ToolTipRole);
    }
    // activated fires only on a user's choice, so selectData's programmatic selection never writes
    // back.
    connect(m_format, &QComboBox::activated, this, [this, &settings](int index) {
        settings.setSnippetFormat(SnippetType(m_format->itemData(index).toLongLong()));
    });

    m_caseSensitivity = pickerWithNote(tr("Case sensitivity of new snippets"), section, &m_caseDescription);
    for (CaseSensitivityType type : EnumCases<CaseSensitivityType>::all) {
        m_caseSensitivity->addItem(title(type), qint64(type));
        // The tooltip holds only the description; the note below adds the example on a second
        // line.
        m_caseSensitivity->setItemData(m_caseSensitivity->count() - 1, ::caseDescription(type), Qt::ToolTipRole);
    }
    connect(m_caseSensitivity, &QComboBox::activated, this, [this, &settings](int index) {
        settings.setSnippetCaseSensitivity(CaseSensitivityType(m_caseSensitivity->itemData(index).toLongLong()));
    });

    auto *font = new QWidget(section);
    QVBoxLayout *fontColumn = SettingsForm::column(font);
    auto *sliderRow = new QWidget(font);
    QHBoxLayout *row = rowOf(sliderRow);
    const QLocale locale;
    row->addWidget(new QLabel(tr("Text Font Size"), sliderRow));
    row->addWidget(SettingsForm::note(locale.toString(kSmallestFontSize), sliderRow));
    m_fontSize = new QSlider(Qt::Horizontal, sliderRow);
    // Steps of 1 make each key press move exactly one point between 10 and 24.
    m_fontSize->setRange(kSmallestFontSize, kLargestFontSize);
    m_fontSize->setSingleStep(1);
    m_fontSize->setPageStep(1);
    m_fontSize->setAccessibleName(tr("Text Font Size"));
    row->addWidget(m_fontSize, 1);
    row->addWidget(SettingsForm::note(locale.toString(kLargestFontSize), sliderRow));
    fontColumn->addWidget(sliderRow);
    auto *fontNoteRow = new QWidget(font);
    row = rowOf(fontNoteRow);
    row->addWidget(SettingsForm::note(tr("Font size for snippet text and preview."), fontNoteRow), 1);
    m_fontSizeValue = new QLabel(fontNoteRow);
    row->addWidget(m_fontSizeValue, 0, Qt::AlignTop);
    fontColumn->addWidget(fontNoteRow);
    section->layout()->addWidget(font);
    // Every whole point stores, and renders the snippets again at that size.
    connect(m_fontSize, &QSlider::valueChanged, this, [&settings](int points) { settings.setEditorFontSize(points); });

    m_formatInspector = new QCheckBox(tr("Show inspector bar for formatted snippets"), section);
    section->layout()->addWidget(m_formatInspector);
    connect(m_formatInspector, &QCheckBox::toggled, this,
            [&settings](bool on) { settings.setShowFormatInspector(on); });
    m_macroSettings = new QCheckBox(tr("Open macro settings after insert"), section);
    section->layout()->addWidget(m_macroSettings);
    connect(m_macroSettings, &QCheckBox::toggled, this,
            [&settings](bool on) { settings.setOpenMacroSettingsAfterInsert(on); });
    return section;
}

QWidget *GeneralSettingsView::buildAccessSection()
{
    QGroupBox *section = SettingsForm::section(this, tr("Accessing snippets"), QStringLiteral("text-x-generic"));

    auto *shortcutRow = new QWidget(section);
    QHBoxLayout *row = rowOf(shortcutRow);
    row->addWidget(
        SettingsForm::settingLabel(
            tr("Snippets Shortcut"),
            tr("You can access your snippets by clicking the icon in your system tray or with a keyboard shortcut."),
            shortcutRow),
        1);
    // Without a factory the row keeps only its label; no recorder or spacing is added.
    if (shortcutRecorderFactory()) {
        QWidget *recorder = shortcutRecorderFactory()(shortcutRow);
        recorder->setFixedWidth(150);
        row->addSpacing(20);
        row->addWidget(recorder, 0, Qt::AlignCenter);
    }
    section->layout()->addWidget(shortcutRow);

    auto *searchRow = new QWidget(section);
    row = rowOf(searchRow);
    row->addWidget(new QLabel(tr("Search includes"), searchRow));
    row->addStretch();
    for (qint64 scope : SearchScopes::allMembers()) {
        auto *box = new QCheckBox(SearchScopes::titleOf(scope), searchRow);
        row->addWidget(box);
        m_searchScopes.append(box);
        // Each box reads the stored mask afresh and changes only its own bit, so the other boxes'
        // bits survive. For example, with a stored mask of 3 and a scope of 4, checking gives 7;
        // with scope 1, unchecking 3 gives 2.
        connect(box, &QCheckBox::toggled, this, [scope](bool on) {
            LegacySettingsController &legacy = LegacySettingsController::shared();
            const qint64 stored = legacy.searchScopes();
            legacy.setSearchScopes(on ? (stored | scope) : (stored & ~scope));
        });
    }
    section->layout()->addWidget(searchRow);
    return section;
}

QWidget *GeneralSettingsView::buildPreviewSection()
{
    SettingsController &settings = SettingsController::shared();
    QGroupBox *section = SettingsForm::section(this, tr("Preview"), QStringLiteral("document-print-preview"));
    auto *positionRow = new QWidget(section);
    QHBoxLayout *row = rowOf(positionRow);
    row->addWidget(new QLabel(tr("Position of preview window"), positionRow));
    row->addStretch();
    m_previewPosition = new QComboBox(positionRow);
    m_previewPosition->setAccessibleName(tr("Position of preview window"));
    // Items carry the position's enum value as qint64 data, matched by selectData in showSettings.
    for (PreviewWindowPosition position : EnumCases<PreviewWindowPosition>::all)
        m_previewPosition->addItem(title(position), qint64(position));
    row->addWidget(m_previewPosition);
    section->layout()->addWidget(positionRow);
    connect(m_previewPosition, &QComboBox::activated, this, [this, &settings](int index) {
        settings.setPreviewWindowPosition(PreviewWindowPosition(m_previewPosition->itemData(index).toLongLong()));
    });
    m_transparentPreview = new QCheckBox(tr("Preview window has transparent background"), section);
    section->layout()->addWidget(m_transparentPreview);
    connect(m_transparentPreview, &QCheckBox::toggled, this,
            [&settings](bool on) { settings.setUseTransparentBackgroundForPreview(on); });
    return section;
}

void GeneralSettingsView::showSettings()
{
    const SettingsController &settings = SettingsController::shared();
    SettingsForm::showChecked(m_showInMenuBar, settings.showInMenuBar());
    const SnippetType format = settings.snippetFormat();
    selectData(m_format, qint64(format));
    m_formatHelp->setText(helpText(format));
    const CaseSensitivityType caseType = settings.snippetCaseSensitivity();
    selectData(m_caseSensitivity, qint64(caseType));
    m_caseDescription->setText(::caseDescription(caseType) + QLatin1Char('\n') + example(caseType));
    const double fontSize = settings.editorFontSize();
    {
        const QSignalBlocker blocker(m_fontSize);
        // The stored size may be fractional: 13.6 puts the slider at 14 while the label shows
        // 13.6. Sizes outside 10–24 are clamped by the slider but shown unchanged in the label.
        m_fontSize->setValue(int(std::lround(fontSize)));
    }
    m_fontSizeValue->setText(QLocale().toString(fontSize));
    SettingsForm::showChecked(m_formatInspector, settings.showFormatInspector());
    SettingsForm::showChecked(m_macroSettings, settings.openMacroSettingsAfterInsert());
    const qint64 scopes = LegacySettingsController::shared().searchScopes();
    const QList<qint64> members = SearchScopes::allMembers();
    // The box at index i stands for members[i]; this holds because buildAccessSection filled
    // m_searchScopes from the same list in the same order.
    for (qsizetype index = 0; index < members.size(); ++index)
        SettingsForm::showChecked(m_searchScopes[index], (scopes & members[index]) != 0);
    selectData(m_previewPosition, qint64(settings.previewWindowPosition()));
    SettingsForm::showChecked(m_transparentPreview, settings.useTransparentBackgroundForPreview());
}
