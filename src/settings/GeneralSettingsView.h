#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

// The General tab: the tray icon, what new snippets start with and how the
// editor behaves, how snippets are reached without typing (the snippet
// menu's shortcut, the fields its search looks at) and the preview window.
// Every control shows and writes one setting at once and follows changes
// made elsewhere.
class GeneralSettingsView : public QWidget
{
    Q_OBJECT

public:
    // The recorder of the snippet menu's shortcut lives in the shell's
    // tray layer; the application supplies it.
    using ShortcutRecorderFactory = std::function<QWidget *(QWidget *parent)>;
    static void setShortcutRecorderFactory(ShortcutRecorderFactory factory);

    explicit GeneralSettingsView(QWidget *parent = nullptr);

    QCheckBox *showInMenuBarToggle() const { return m_showInMenuBar; }
    QComboBox *formatPicker() const { return m_format; }
    QLabel *formatHelp() const { return m_formatHelp; }
    QComboBox *caseSensitivityPicker() const { return m_caseSensitivity; }
    QLabel *caseDescription() const { return m_caseDescription; }
    QSlider *fontSizeSlider() const { return m_fontSize; }
    QLabel *fontSizeValue() const { return m_fontSizeValue; }
    QCheckBox *formatInspectorToggle() const { return m_formatInspector; }
    QCheckBox *macroSettingsToggle() const { return m_macroSettings; }
    // In the order shown: "Title", "Text", "Abbreviation".
    const QList<QCheckBox *> &searchScopeBoxes() const { return m_searchScopes; }
    QComboBox *previewPositionPicker() const { return m_previewPosition; }
    QCheckBox *transparentPreviewToggle() const { return m_transparentPreview; }

private:
    QWidget *buildAppSection();
    QWidget *buildEditorSection();
    QWidget *buildAccessSection();
    QWidget *buildPreviewSection();
    void showSettings();

    QCheckBox *m_showInMenuBar = nullptr;
    QComboBox *m_format = nullptr;
    QLabel *m_formatHelp = nullptr;
    QComboBox *m_caseSensitivity = nullptr;
    QLabel *m_caseDescription = nullptr;
    QSlider *m_fontSize = nullptr;
    QLabel *m_fontSizeValue = nullptr;
    QCheckBox *m_formatInspector = nullptr;
    QCheckBox *m_macroSettings = nullptr;
    QList<QCheckBox *> m_searchScopes;
    QComboBox *m_previewPosition = nullptr;
    QCheckBox *m_transparentPreview = nullptr;
};
