/*
 * Builds the Auto Paste pane from stacked sections whose controls each write one
 * SettingsController value as soon as the user changes them. showSettings reads every value back
 * and decides which sections are visible or enabled. It runs after construction and on every
 * settingChanged. The sliders and the sound picker are set under signal blockers so that redisplay
 * does not write the settings again. A custom sound goes from chooseSound through the replaceable
 * file chooser to importSound and SoundManager's import callback, which either plays the sound or
 * raises a warning box.
 */
#include "settings/AutoPasteSettingsView.h"

#include "platform/Log.h"
#include "store/SettingsController.h"
#include "typing/SoundManager.h"
#include "widgets/SettingTexts.h"
#include "widgets/SettingsForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Both sliders run from 0.1 to 0.9 seconds in tenths.
constexpr int kFirstTenth = 1;
// Slider values are tenths of a second: a value of 3 stands for 0.3 s.
constexpr int kLastTenth = 9;

QSlider *tenthsSlider(const QString &title, QWidget *parent)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    // Single and page steps of 1 make both arrow and page keys move by exactly one tenth.
    slider->setRange(kFirstTenth, kLastTenth);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setAccessibleName(title);
    return slider;
}

void showTenths(QSlider *slider, double seconds)
{
    // Mirroring a stored value must not emit valueChanged, whose handlers would write the rounded
    // value back to SettingsController.
    const QSignalBlocker blocker(slider);
    // Rounding rather than truncating matters: 0.3 * 10 can come out just below 3, which int()
    // would cut to 2. Values outside 0.1–0.9 are clamped by the slider's range, so 1.5 s shows as
    // 9.
    slider->setValue(int(std::lround(seconds * 10)));
}

// The slider's row: title, lower end, slider, upper end.
QWidget *sliderRow(const QString &title, QSlider *slider, QLabel *lowerEnd, QLabel *upperEnd, QWidget *parent)
{
    // The title label is created here; the passed end labels and slider are reparented into the
    // row, which then owns them.
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(title, row));
    lowerEnd->setParent(row);
    layout->addWidget(lowerEnd);
    slider->setParent(row);
    layout->addWidget(slider, 1);
    upperEnd->setParent(row);
    layout->addWidget(upperEnd);
    return row;
}

} // namespace

PasteBetweenSnippetPartsDelayView::PasteBetweenSnippetPartsDelayView(QWidget *parent)
    : QWidget(parent)
    , m_slider(tenthsSlider(tr("Delay between pasting snippet parts"), this))
    , m_value(new QLabel(this))
    , m_lowerEnd(SettingsForm::note(QLocale().toString(0.1), this))
{
    QVBoxLayout *layout = SettingsForm::column(this);
    layout->addWidget(sliderRow(tr("Delay between pasting snippet parts"), m_slider, m_lowerEnd,
                                SettingsForm::note(QLocale().toString(0.9), this), this));
    auto *explanationRow = new QWidget(this);
    auto *row = new QHBoxLayout(explanationRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setAlignment(Qt::AlignTop);
    row->addWidget(SettingsForm::note(tr("Adjusting the delay can be beneficial for improving performance with "
                                         "slow-responding apps, but large delays can slow down the insertion process."),
                                      explanationRow),
                   1);
    m_value->setParent(explanationRow);
    // The current value sits to the right of the explanation, aligned with its first line.
    row->addWidget(m_value, 0, Qt::AlignTop);
    layout->addWidget(explanationRow);
    // Converts tenths to seconds: a slider value of 4 stores 0.4.
    connect(m_slider, &QSlider::valueChanged, this,
            [](int tenths) { SettingsController::shared().setPasteBetweenSnippetPartsDelay(tenths / 10.0); });
    // Shows the stored value once; after that the parent AutoPasteSettingsView calls showSetting
    // on every settings change, and only then does the value label follow the slider.
    showSetting();
}

void PasteBetweenSnippetPartsDelayView::showSetting()
{
    const double seconds = SettingsController::shared().pasteBetweenSnippetPartsDelay();
    showTenths(m_slider, seconds);
    // durationText turns, say, 0.4 into "0.4 seconds".
    m_value->setText(AutoPasteSettingsView::durationText(seconds));
}

AutoPasteSettingsView::AutoPasteSettingsView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AutoPasteSettingsView"));
    SettingsController &settings = SettingsController::shared();
    QVBoxLayout *layout = SettingsForm::paneLayout(this);

    QGroupBox *enable = SettingsForm::section(this);
    m_autoPaste = new QCheckBox(SettingTexts::autoPasteTitle());
    enable->layout()->addWidget(
        SettingsForm::toggleWithNote(m_autoPaste, SettingTexts::autoPasteExplanation(), enable));
    layout->addWidget(enable);
    // Redrawing from the stored state also shows or hides the sections that depend on auto paste.
    connect(m_autoPaste, &QCheckBox::toggled, this, [this, &settings](bool on) {
        settings.setAutoPasteEnabled(on);
        // A refused switch springs back at once.
        showSettings();
    });

    QGroupBox *notification = SettingsForm::section(this);
    m_notificationSection = notification;
    // This section is visible only while auto paste is off, that is, when a snippet is only
    // copied.
    m_notification = new QCheckBox(tr("Show Notification once Snippet has been copied to the clipboard"), notification);
    notification->layout()->addWidget(m_notification);
    layout->addWidget(notification);
    connect(m_notification, &QCheckBox::toggled, this,
            [&settings](bool on) { settings.setShowNotificationForExpansion(on); });

    QGroupBox *delay = SettingsForm::section(this);
    m_delaySection = delay;
    m_delay = new PasteBetweenSnippetPartsDelayView(delay);
    delay->layout()->addWidget(m_delay);
    layout->addWidget(delay);

    layout->addWidget(buildRestoreSection());
    layout->addWidget(buildSoundSection());
    SettingsForm::finishPane(layout);

    // The default chooser builds its filter from SoundManager's extensions: "wav" and "aiff" would
    // give "Audio files (*.wav *.aiff)". A cancelled dialog returns an empty path.
    m_chooseSoundFile = [](QWidget *owner) {
        const QStringList &extensions = SoundManager::shared().allowedSoundFilenameExtensions();
        QStringList patterns;
        for (const QString &extension : extensions)
            patterns << QStringLiteral("*.") + extension;
        return QFileDialog::getOpenFileName(owner, tr("Choose a Sound"), QString(),
                                            tr("Audio files (%1)").arg(patterns.join(QLatin1Char(' '))));
    };
    // This must come after every section is built, since showSettings dereferences all the widget
    // members, which stay null until then.
    showSettings();
    connect(&settings, &SettingsController::settingChanged, this, &AutoPasteSettingsView::showSettings);
}

QWidget *AutoPasteSettingsView::buildRestoreSection()
{
    QGroupBox *section = SettingsForm::section(this);
    m_restoreSection = section;
    m_restore = new QCheckBox(tr("Restore original clipboard content"), section);
    section->layout()->addWidget(m_restore);
    connect(m_restore, &QCheckBox::toggled, this,
            [](bool on) { SettingsController::shared().setRestoreClipboardItems(on); });

    // The slider and its value live in one column, so showSettings can disable them together while
    // restoring is off.
    m_restoreColumn = new QWidget(section);
    QVBoxLayout *column = SettingsForm::column(m_restoreColumn);
    m_restoreSlider = tenthsSlider(tr("Restore clipboard after"), m_restoreColumn);
    column->addWidget(sliderRow(tr("Restore clipboard after"), m_restoreSlider,
                                SettingsForm::note(QStringLiteral("0.1"), m_restoreColumn),
                                SettingsForm::note(QStringLiteral("0.9"), m_restoreColumn), m_restoreColumn));
    m_restoreValue = new QLabel(m_restoreColumn);
    // The value label sits under the slider at the trailing edge.
    column->addWidget(m_restoreValue, 0, Qt::AlignTrailing | Qt::AlignTop);
    section->layout()->addWidget(m_restoreColumn);
    // Same tenths-to-seconds conversion as the part delay: 2 stores 0.2.
    connect(m_restoreSlider, &QSlider::valueChanged, this,
            [](int tenths) { SettingsController::shared().setRestoreClipboardItemsDelay(tenths / 10.0); });
    return section;
}

QWidget *AutoPasteSettingsView::buildSoundSection()
{
    QGroupBox *section = SettingsForm::section(this);
    m_soundSection = section;
    m_playSound = new QCheckBox(tr("Play Sound"), section);
    section->layout()->addWidget(m_playSound);
    connect(m_playSound, &QCheckBox::toggled, this, [](bool on) { SettingsController::shared().setPlaySound(on); });

    auto *pickerRow = new QWidget(section);
    auto *row = new QHBoxLayout(pickerRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(tr("Sound"), pickerRow));
    row->addStretch();
    m_sound = new QComboBox(pickerRow);
    m_sound->setAccessibleName(tr("Sound"));
    // The sounds' names are their stored values, shown untranslated.
    for (SnippetExpansionSound sound : EnumCases<SnippetExpansionSound>::all)
        m_sound->addItem(soundRawValue(sound), int(sound));
    row->addWidget(m_sound);
    section->layout()->addWidget(pickerRow);
    // activated fires only on a user's choice, not on showSettings' programmatic selection, so
    // only a real pick stores the sound and plays it as a preview.
    connect(m_sound, &QComboBox::activated, this, [this](int index) {
        SettingsController::shared().setSnippetSound(SnippetExpansionSound(m_sound->itemData(index).toInt()));
        SoundManager::shared().playSnippetSound();
    });

    // This row holds the custom sound's icon, its name and the Choose button; showSettings shows
    // it only for the custom sound with sound playback on.
    m_customRow = new QWidget(section);
    row = new QHBoxLayout(m_customRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    m_customIcon = new QLabel(m_customRow);
    // The generic audio icon is drawn at the style's small icon size.
    const int side = style()->pixelMetric(QStyle::PM_SmallIconSize);
    m_customIcon->setPixmap(QIcon::fromTheme(QStringLiteral("audio-x-generic")).pixmap(side, side));
    row->addWidget(m_customIcon);
    m_customName = new QLabel(m_customRow);
    row->addWidget(m_customName);
    row->addStretch();
    m_choose = new QPushButton(tr("Choose"), m_customRow);
    row->addWidget(m_choose);
    section->layout()->addWidget(m_customRow);
    connect(m_choose, &QPushButton::clicked, this, &AutoPasteSettingsView::chooseSound);
    return section;
}

// The sections that exist follow the stored settings.
void AutoPasteSettingsView::showSettings()
{
    const SettingsController &settings = SettingsController::shared();
    const bool autoPaste = settings.autoPasteEnabled();
    SettingsForm::showChecked(m_autoPaste, autoPaste);
    // The notification section and the three auto paste sections are never visible at the same
    // time.
    m_notificationSection->setVisible(!autoPaste);
    SettingsForm::showChecked(m_notification, settings.showNotificationForExpansion());
    m_delaySection->setVisible(autoPaste);
    m_restoreSection->setVisible(autoPaste);
    m_soundSection->setVisible(autoPaste);
    m_delay->showSetting();

    const bool restore = settings.restoreClipboardItems();
    SettingsForm::showChecked(m_restore, restore);
    // Disabled rather than hidden, so the restore delay stays readable while restoring is off.
    m_restoreColumn->setEnabled(restore);
    const double restoreDelay = settings.restoreClipboardItemsDelay();
    showTenths(m_restoreSlider, restoreDelay);
    m_restoreValue->setText(durationText(restoreDelay));

    const bool playSound = settings.playSound();
    SettingsForm::showChecked(m_playSound, playSound);
    // The picker's parent is the whole picker row, label included.
    m_sound->parentWidget()->setVisible(playSound);
    const SnippetExpansionSound sound = settings.snippetSound();
    {
        const QSignalBlocker blocker(m_sound);
        // findData returns -1 for a value with no item, which leaves the picker with no selection.
        m_sound->setCurrentIndex(m_sound->findData(int(sound)));
    }
    m_customRow->setVisible(playSound && sound == SnippetExpansionSound::custom);
    const QString customName = settings.customSnippetSound();
    // Without a stored custom sound only the Choose button remains in the custom row.
    m_customIcon->setVisible(!customName.isEmpty());
    m_customName->setVisible(!customName.isEmpty());
    m_customName->setText(customName);
}

QString AutoPasteSettingsView::durationText(double seconds)
{
    // Three significant digits in 'g' format: 0.3 gives "0.3", 0.25 gives "0.25", and 2.0 gives
    // "2".
    const QString number = QLocale().toString(seconds, 'g', 3);
    // Only exactly 1.0 takes the singular; 0.9 and 2 read "seconds".
    return seconds == 1.0 ? tr("%1 second").arg(number) : tr("%1 seconds").arg(number);
}

void AutoPasteSettingsView::chooseSound()
{
    // An unset chooser and a cancelled dialog both give an empty path, which leaves the settings
    // unchanged.
    const QString path = m_chooseSoundFile ? m_chooseSoundFile(this) : QString();
    if (path.isEmpty())
        return;
    importSound(path);
}

void AutoPasteSettingsView::importSound(const QString &filePath)
{
    // An unreadable file is only logged; no alert is shown.
    if (!QFileInfo(filePath).isReadable()) {
        Log::error("RRonfejv", QStringLiteral("Cannot read %1").arg(filePath));
        return;
    }
    // The sound's length is known once the player has looked at the file.
    SoundManager::shared().importCustomSound(filePath, [self = QPointer<AutoPasteSettingsView>(this)](bool imported) {
        if (imported) {
            SoundManager::shared().playSnippetSound();
            return;
        }
        if (self)
            self->showIncompatibleSoundAlert();
    });
}

void AutoPasteSettingsView::showIncompatibleSoundAlert()
{
    // The title bar names the application: the sentence would be cut short there.
    auto *alert = new QMessageBox(QMessageBox::Warning, QApplication::applicationDisplayName(),
                                  SoundManager::incompatibleFileTitle(), QMessageBox::Ok, this);
    alert->setInformativeText(SoundManager::incompatibleFileMessage());
    // Together with open(), which returns at once, the box deletes itself when dismissed; the
    // signal is emitted after the box is open, so a listener can find and close it.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
    Q_EMIT customSoundErrorShown();
}
