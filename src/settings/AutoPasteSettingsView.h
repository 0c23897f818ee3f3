#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

// The slider of the pause between the parts of a snippet pasted in several
// steps, with its explanation and the current value.
class PasteBetweenSnippetPartsDelayView : public QWidget
{
    Q_OBJECT

public:
    explicit PasteBetweenSnippetPartsDelayView(QWidget *parent = nullptr);

    QSlider *slider() const { return m_slider; }
    QLabel *value() const { return m_value; }
    QLabel *lowerEndLabel() const { return m_lowerEnd; }
    void showSetting();

private:
    QSlider *m_slider;
    QLabel *m_value;
    QLabel *m_lowerEnd;
};

// The Auto Paste tab: whether a chosen snippet is pasted or only copied, the
// notice for a copy, the pause between parts, the clipboard's restore and
// the expansion sound, including one of the user's own.
class AutoPasteSettingsView : public QWidget
{
    Q_OBJECT

public:
    // Asks for one sound file and answers its path, or empty when none was
    // chosen. Tests replace the file dialog.
    using SoundFileChooser = std::function<QString(QWidget *parent)>;
    explicit AutoPasteSettingsView(QWidget *parent = nullptr);

    void setSoundFileChooser(SoundFileChooser chooser) { m_chooseSoundFile = std::move(chooser); }
    // Takes a chosen file as the custom sound: plays it, or tells why not.
    void importSound(const QString &filePath);
    void showIncompatibleSoundAlert();

    // The seconds as the sliders' values read: "0.2 seconds".
    static QString durationText(double seconds);

    QCheckBox *autoPasteToggle() const { return m_autoPaste; }
    QWidget *notificationSection() const { return m_notificationSection; }
    QCheckBox *notificationToggle() const { return m_notification; }
    QWidget *delaySection() const { return m_delaySection; }
    PasteBetweenSnippetPartsDelayView *delayView() const { return m_delay; }
    QWidget *restoreSection() const { return m_restoreSection; }
    QCheckBox *restoreToggle() const { return m_restore; }
    QWidget *restoreColumn() const { return m_restoreColumn; }
    QSlider *restoreSlider() const { return m_restoreSlider; }
    QLabel *restoreValue() const { return m_restoreValue; }
    QWidget *soundSection() const { return m_soundSection; }
    QCheckBox *playSoundToggle() const { return m_playSound; }
    QComboBox *soundPicker() const { return m_sound; }
    QWidget *customSoundRow() const { return m_customRow; }
    QLabel *customSoundName() const { return m_customName; }
    QPushButton *chooseButton() const { return m_choose; }

Q_SIGNALS:
    // The alert for a refused sound file is shown (tests close it).
    void customSoundErrorShown();

private:
    QWidget *buildRestoreSection();
    QWidget *buildSoundSection();
    void showSettings();
    void chooseSound();

    QCheckBox *m_autoPaste = nullptr;
    QWidget *m_notificationSection = nullptr;
    QCheckBox *m_notification = nullptr;
    QWidget *m_delaySection = nullptr;
    PasteBetweenSnippetPartsDelayView *m_delay = nullptr;
    QWidget *m_restoreSection = nullptr;
    QCheckBox *m_restore = nullptr;
    QWidget *m_restoreColumn = nullptr;
    QSlider *m_restoreSlider = nullptr;
    QLabel *m_restoreValue = nullptr;
    QWidget *m_soundSection = nullptr;
    QCheckBox *m_playSound = nullptr;
    QComboBox *m_sound = nullptr;
    QWidget *m_customRow = nullptr;
    QLabel *m_customIcon = nullptr;
    QLabel *m_customName = nullptr;
    QPushButton *m_choose = nullptr;
    SoundFileChooser m_chooseSoundFile;
};
