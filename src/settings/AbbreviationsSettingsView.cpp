/*
 * Builds the Abbreviations pane from three sections and keeps its controls in step with two
 * settings stores. Each control writes its own setting directly, and showSettings rereads every
 * setting and updates the controls whenever either store signals a change. The example block
 * drives an AbbreviationExampleModel that is started when the block is shown and stopped when it
 * is hidden; showExample mirrors the model's text and eases the line's colour. The never-expand
 * list is read from the persistence context, holding apps of the global list type sorted by bundle
 * ID, and is rebuilt after each add or remove.
 */
#include "settings/AbbreviationsSettingsView.h"

#include "settings/AbbreviationExampleModel.h"
#include "shell/InstalledApplications.h"
#include "shell/NamedAssets.h"
#include "store/ListedApp.h"
#include "store/LegacySettingsController.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/SettingsController.h"
#include "store/SettingsEnums.h"
#include "widgets/SettingsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

// The room the delimiter grid has beside its label in the 600-point window.
constexpr int kDelimiterGridWidth = 470;

} // namespace

AbbreviationsSettingsView::AbbreviationsSettingsView(QWidget *parent)
    : QWidget(parent)
    , m_model(new AbbreviationExampleModel(this))
{
    setObjectName(QStringLiteral("AbbreviationsSettingsView"));
    QVBoxLayout *layout = SettingsForm::paneLayout(this);
    layout->addWidget(buildEnableSection());
    layout->addWidget(buildTriggerSection());
    layout->addWidget(buildNeverExpandSection());
    SettingsForm::finishPane(layout);

    // The chooser defaults to the installed-application picker; setApplicationChooser can replace
    // it after construction.
    m_chooseApplications = &InstalledApplications::choose;
    // Recorded before the first showSettings, so that call sees no change and does not start the
    // demo itself.
    m_withinWordShown = SettingsController::shared().expandAbbreviationWithinWord();
    showSettings();
    showApplications();
    connect(&SettingsController::shared(), &SettingsController::settingChanged, this,
            &AbbreviationsSettingsView::showSettings);
    connect(&LegacySettingsController::shared(), &LegacySettingsController::abbreviationDelimiterKeyChanged, this,
            &AbbreviationsSettingsView::showSettings);
    connect(m_model, &AbbreviationExampleModel::changed, this, &AbbreviationsSettingsView::showExample);
}

int AbbreviationsSettingsView::minimumDelimiterColumnWidth()
{
    // Any locale whose name contains "fr" gets the wider column.
    return QLocale().name().contains(QLatin1String("fr")) ? 80 : 70;
}

QWidget *AbbreviationsSettingsView::buildEnableSection()
{
    QGroupBox *section = SettingsForm::section(this);
    m_enable = new QCheckBox(tr("&Enable Abbreviations"), section);
    section->layout()->addWidget(m_enable);
    auto *details = new QWidget(section);
    QVBoxLayout *column = SettingsForm::column(details);
    column->addWidget(
        SettingsForm::note(tr("A convenient way to access your snippets is by typing an abbreviation."), details));
    m_learnMore = new QPushButton(tr("Learn more…"), details);
    m_learnMore->setFlat(true);
    m_learnMore->setCursor(Qt::PointingHandCursor);
    QPalette palette = m_learnMore->palette();
    palette.setColor(QPalette::ButtonText, NamedColors::darkerAccentColor());
    m_learnMore->setPalette(palette);
    m_learnMore->setFont(SettingsForm::noteFont(m_learnMore));
    column->addWidget(m_learnMore, 0, Qt::AlignLeading);
    m_privacyNote = SettingsForm::note(
        tr("If you use the Abbreviations feature, your keyboard input will be monitored in order to recognize "
           "abbreviations. None of your typing is permanently saved or analyzed. Only the last word typed is retained "
           "briefly to check if it is part of an abbreviation. Once an abbreviation is triggered or a new word is "
           "typed, "
           "the last word is immediately removed from memory. None of your typed words will leave this device."),
        details);
    // Hidden until Learn more is clicked, which swaps the button for the note for good.
    m_privacyNote->hide();
    column->addWidget(m_privacyNote);
    // The indent is the indicator width plus the label spacing, so the details line up with the
    // checkbox's text rather than its box.
    details->setContentsMargins(m_enable->style()->pixelMetric(QStyle::PM_IndicatorWidth)
                                    + m_enable->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing),
                                0, 0, 0);
    section->layout()->addWidget(details);
    connect(m_learnMore, &QPushButton::clicked, this, [this] {
        m_learnMore->hide();
        m_privacyNote->show();
    });
    connect(m_enable, &QCheckBox::toggled, this, [this](bool on) {
        SettingsController::shared().setAbbreviationsEnabled(on);
        // Refused for want of accessibility, the toggle returns to off.
        showSettings();
    });
    return section;
}

QWidget *AbbreviationsSettingsView::buildTriggerSection()
{
    SettingsController &settings = SettingsController::shared();
    QGroupBox *section = SettingsForm::section(this);
    // Kept so showSettings can hide the whole section while abbreviations are off.
    m_triggerSection = section;

    auto *triggerRow = new QWidget(section);
    auto *row = new QHBoxLayout(triggerRow);
    row->setContentsMargins(0, 0, 0, 0);
    auto *triggerLabel = new QLabel(tr("Pressing these keys triggers an abbreviation to expand:"), triggerRow);
    triggerLabel->setWordWrap(true);
    row->addWidget(triggerLabel, 1);
    m_trigger = new QComboBox(triggerRow);
    m_trigger->setAccessibleName(triggerLabel->text());
    // Each item stores the enum's integer value; the activated handler and showSettings map items
    // back to types by this data, not by position.
    for (AbbreviationTriggerType type : EnumCases<AbbreviationTriggerType>::all)
        m_trigger->addItem(title(type), int(type));
    row->addWidget(m_trigger);
    section->layout()->addWidget(triggerRow);
    // activated fires only on a user's choice, so the index set in showSettings is not written
    // back.
    connect(m_trigger, &QComboBox::activated, this, [this, &settings](int index) {
        settings.setAbbreviationsTriggerType(AbbreviationTriggerType(m_trigger->itemData(index).toInt()));
    });

    m_delimiterRow = new QWidget(section);
    row = new QHBoxLayout(m_delimiterRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    row->setAlignment(Qt::AlignTop);
    row->addWidget(new QLabel(tr("Delimiters"), m_delimiterRow), 0, Qt::AlignTop);
    auto *grid = new QWidget(m_delimiterRow);
    auto *gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    // Columns fit the grid width: 470 / 70 gives 6 columns, 470 / 80 gives 5, and qMax keeps at
    // least one.
    const int columns = qMax(1, kDelimiterGridWidth / minimumDelimiterColumnWidth());
    const QList<qint64> members = DelimiterKeys::allMembers();
    // Box i stands for member i of allMembers, the same order showSettings reads back.
    for (qsizetype index = 0; index < members.size(); ++index) {
        const qint64 member = members[index];
        // "&" would otherwise mark a shortcut letter.
        auto *box = new QCheckBox(DelimiterKeys::titleOf(member).replace(QLatin1Char('&'), QStringLiteral("&&")), grid);
        box->setMinimumWidth(minimumDelimiterColumnWidth());
        // The grid fills row by row: with 6 columns, index 7 lands at row 1, column 1.
        gridLayout->addWidget(box, int(index / columns), int(index % columns), Qt::AlignLeading);
        m_delimiters.append(box);
        // Each box sets or clears only its own bits, reading the stored mask first so the other
        // boxes' bits survive.
        connect(box, &QCheckBox::toggled, this, [member](bool on) {
            LegacySettingsController &legacy = LegacySettingsController::shared();
            const qint64 stored = legacy.abbreviationDelimiterKey();
            legacy.setAbbreviationDelimiterKey(on ? (stored | member) : (stored & ~member));
        });
    }
    row->addWidget(grid, 1);
    section->layout()->addWidget(m_delimiterRow);

    m_removeDelimiter = new QCheckBox(tr("Remove delimiter after expansion"), section);
    section->layout()->addWidget(m_removeDelimiter);
    connect(m_removeDelimiter, &QCheckBox::toggled, this, [&settings](bool on) { settings.setRemoveTriggerKey(on); });

    m_withinWord = new QCheckBox(tr("Also expand abbreviations at the end of a word"));
    auto *withinWord = SettingsForm::toggleWithNote(m_withinWord, {}, section);
    // The caption is taken as the first QLabel found under the wrapper and is given rich text.
    auto *caption = withinWord->findChild<QLabel *>();
    caption->setTextFormat(Qt::RichText);
    caption->setText(tr("<i>gml</i> in anna<b>gml</b>"));
    section->layout()->addWidget(withinWord);
    connect(m_withinWord, &QCheckBox::toggled, this,
            [&settings](bool on) { settings.setExpandAbbreviationWithinWord(on); });

    section->layout()->addWidget(buildExampleBlock(section));
    return section;
}

QWidget *AbbreviationsSettingsView::buildExampleBlock(QWidget *parent)
{
    m_exampleBlock = new QWidget(parent);
    QVBoxLayout *column = SettingsForm::column(m_exampleBlock);
    column->addWidget(new QLabel(tr("Example"), m_exampleBlock));
    m_exampleSentence = SettingsForm::note({}, m_exampleBlock);
    column->addWidget(m_exampleSentence);
    m_exampleLine = new QLabel(m_exampleBlock);
    m_exampleLine->setObjectName(QStringLiteral("exampleLine"));
    QFont font = m_exampleLine->font();
    // The line is 30 percent larger than the default font, so 10 points become 13.
    font.setPointSizeF(font.pointSizeF() * 1.3);
    m_exampleLine->setFont(font);
    // Interpolates QColor values over 250 ms, and each step writes the current colour into the
    // line's palette.
    m_lineColour = new QVariantAnimation(m_exampleLine);
    m_lineColour->setDuration(250);
    m_lineColour->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_lineColour, &QVariantAnimation::valueChanged, m_exampleLine, [this](const QVariant &colour) {
        QPalette palette = m_exampleLine->palette();
        palette.setColor(QPalette::WindowText, colour.value<QColor>());
        m_exampleLine->setPalette(palette);
    });
    column->addWidget(m_exampleLine);
    // The view watches the block's show and hide events, so the demo runs only while the block is
    // visible.
    m_exampleBlock->installEventFilter(this);
    return m_exampleBlock;
}

QWidget *AbbreviationsSettingsView::buildNeverExpandSection()
{
    QGroupBox *section = SettingsForm::section(this);
    m_neverExpandSection = section;
    section->layout()->addWidget(new QLabel(tr("Never expand abbreviations in one of these applications:"), section));
    m_apps = new QListWidget(section);
    // Extended selection lets several apps be removed at once.
    m_apps->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_apps->setIconSize(QSize(16, 16));
    m_apps->setMinimumHeight(90);
    m_apps->setMaximumHeight(140);
    section->layout()->addWidget(m_apps);

    auto *footer = new QWidget(section);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch();
    m_addApp = new QToolButton(footer);
    m_addApp->setText(QStringLiteral("+"));
    m_addApp->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    m_addApp->setAccessibleName(tr("Add"));
    m_removeApp = new QToolButton(footer);
    m_removeApp->setText(QStringLiteral("\u2212"));
    m_removeApp->setIcon(QIcon::fromTheme(QStringLiteral("list-remove")));
    m_removeApp->setAccessibleName(tr("Remove"));
    // Off until a row is selected; showApplications turns it off again after rebuilding the list.
    m_removeApp->setEnabled(false);
    row->addWidget(m_addApp);
    row->addWidget(m_removeApp);
    section->layout()->addWidget(footer);
    connect(m_apps, &QListWidget::itemSelectionChanged, this,
            [this] { m_removeApp->setEnabled(!m_apps->selectedItems().isEmpty()); });
    connect(m_addApp, &QToolButton::clicked, this, [this] {
        // With no chooser set, the button does nothing.
        if (m_chooseApplications)
            addApplications(m_chooseApplications(this));
    });
    connect(m_removeApp, &QToolButton::clicked, this, &AbbreviationsSettingsView::removeSelectedApplications);
    return section;
}

bool AbbreviationsSettingsView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_exampleBlock) {
        // Showing the block picks the pair for the current setting, which also restarts the demo;
        // hiding it stops the demo so no timers run offscreen.
        if (event->type() == QEvent::Show)
            m_model->setExamplePair(SettingsController::shared().expandAbbreviationWithinWord());
        else if (event->type() == QEvent::Hide)
            m_model->stopExampleDemo();
    }
    // Events are never consumed here, so the block still receives them.
    return QWidget::eventFilter(watched, event);
}

void AbbreviationsSettingsView::showSettings()
{
    const SettingsController &settings = SettingsController::shared();
    const bool enabled = settings.abbreviationsEnabled();
    SettingsForm::showChecked(m_enable, enabled);
    m_triggerSection->setVisible(enabled);
    m_neverExpandSection->setVisible(enabled);

    const AbbreviationTriggerType trigger = settings.abbreviationsTriggerType();
    {
        // Blocking signals keeps the programmatic index change quiet.
        const QSignalBlocker blocker(m_trigger);
        // findData maps the stored type back to its item; a type with no item gives -1 and leaves
        // nothing selected.
        m_trigger->setCurrentIndex(m_trigger->findData(int(trigger)));
    }
    const bool delimiterMode = trigger == AbbreviationTriggerType::delimiterKey;
    m_delimiterRow->setVisible(delimiterMode);
    m_removeDelimiter->setVisible(delimiterMode);
    const qint64 delimiters = LegacySettingsController::shared().abbreviationDelimiterKey();
    const QList<qint64> members = DelimiterKeys::allMembers();
    for (qsizetype index = 0; index < members.size(); ++index)
        SettingsForm::showChecked(m_delimiters[index], (delimiters & members[index]) == members[index]);
    SettingsForm::showChecked(m_removeDelimiter, settings.removeTriggerKey());

    const bool withinWord = settings.expandAbbreviationWithinWord();
    SettingsForm::showChecked(m_withinWord, withinWord);
    // Another example pair is played when the setting changes, not at its first value.
    if (withinWord != m_withinWordShown) {
        m_withinWordShown = withinWord;
        // Only a visible block restarts now; a hidden one picks up the pair on its next show.
        if (m_exampleBlock->isVisible())
            m_model->setExamplePair(withinWord);
    }
}

void AbbreviationsSettingsView::showExample()
{
    // Quotation marks come from the locale, so the sentence uses that language's marks.
    m_exampleSentence->setText(tr("Let's say you want to type %1 in order to get %2.")
                                   .arg(QLocale().quoteString(m_model->exampleAbbreviation()),
                                        QLocale().quoteString(m_model->exampleSnippetText())));
    m_exampleLine->setText(m_model->exampleOutput());
    // The colour animates only when the highlight flag flips; text changes alone leave the colour
    // as it is.
    if (m_model->showExpansionEffect() == m_lineHighlighted)
        return;
    m_lineHighlighted = m_model->showExpansionEffect();
    // Stopping first lets a reversal start from the colour shown mid-fade instead of jumping.
    m_lineColour->stop();
    m_lineColour->setStartValue(m_exampleLine->palette().color(QPalette::WindowText));
    // Fading out ends at the view's own window text colour.
    m_lineColour->setEndValue(m_lineHighlighted ? NamedColors::accentColor() : palette().color(QPalette::WindowText));
    m_lineColour->start();
}

QList<ListedApp *> AbbreviationsSettingsView::blockedApps() const
{
    QList<ListedApp *> apps;
    // Only apps of the global list type belong here; the context may hold others.
    for (ListedApp *app : PersistenceController::shared().context()->objects<ListedApp>()) {
        if (app->type() == ListedApp::kGlobalListType)
            apps.append(app);
    }
    // Sorting by bundle ID gives the same order on every rebuild.
    std::sort(apps.begin(), apps.end(), [](const ListedApp *a, const ListedApp *b) { return a->bundleID() < b->bundleID(); });
    return apps;
}

void AbbreviationsSettingsView::showApplications()
{
    // The list is rebuilt from the store each time and never edited in place.
    m_apps->clear();
    for (ListedApp *app : blockedApps()) {
        auto *item = new QListWidgetItem(QIcon::fromTheme(app->iconName()), app->name(), m_apps);
        // The bundle ID is kept in UserRole so removal can match rows to stored apps.
        item->setData(Qt::UserRole, app->bundleID());
    }
    m_removeApp->setEnabled(false);
}

void AbbreviationsSettingsView::addApplications(const QStringList &files)
{
    PersistenceController &persistence = PersistenceController::shared();
    for (const QString &file : files) {
        const std::optional<QString> bundleID = InstalledApplications::idForDesktopFile(file);
        // Files that yield no bundle ID are skipped without notice.
        if (!bundleID)
            continue;
        // Autosave is armed before each change to the context.
        persistence.armAutosave();
        ListedApp::fetchOrCreate(*bundleID, false, persistence.context());
    }
    showApplications();
}

void AbbreviationsSettingsView::removeSelectedApplications()
{
    PersistenceController &persistence = PersistenceController::shared();
    QStringList selected;
    for (const QListWidgetItem *item : m_apps->selectedItems())
        selected << item->data(Qt::UserRole).toString();
    // Stored apps are matched by bundle ID against the selected rows.
    for (ListedApp *app : blockedApps()) {
        if (!selected.contains(app->bundleID()))
            continue;
        persistence.armAutosave();
        persistence.context()->deleteObject(app);
    }
    // Removal saves at once, while adding relies on the armed autosave.
    persistence.save();
    showApplications();
}
