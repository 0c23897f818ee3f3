#pragma once

#include "platform/SharedInstance.h"
#include "store/AIProvider.h"
#include "store/CategoryType.h"
#include "store/SettingsEnums.h"
#include "store/SnippetType.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class UserDefaults;

// The application's settings. It keeps no values of its own: every property
// reads and writes one key of the standard or the shared suite, with a typed
// default that every read falls back to (a missing key, a value of another
// type or a code that names no case). A few setters also act on other parts
// of the system; those parts connect to the signals below at start-up, so
// this lower layer never calls them directly.
class SettingsController : public QObject
{
    Q_OBJECT

public:
    static SettingsController &shared();

    // The standard suite (the application's own) and the suite of the
    // application group, which the share tool opens too.
    static UserDefaults &standardDefaults();
    static UserDefaults &sharedDefaults();

    // Runs the accessibility check with its alert and answers whether the
    // application may watch and post keys. Installed by the typing layer;
    // while none is installed the check passes.
    using AccessibilityCheck = std::function<bool()>;
    void setAccessibilityCheck(AccessibilityCheck check);

    bool abbreviationsEnabled() const;
    void setAbbreviationsEnabled(bool enabled);
    bool autoPasteEnabled() const;
    void setAutoPasteEnabled(bool enabled);
    bool correctDoubleUppercaseLettersEnabled() const;
    void setCorrectDoubleUppercaseLettersEnabled(bool enabled);
    bool beginNewSentencesWithUppercase() const;
    void setBeginNewSentencesWithUppercase(bool enabled);
    AIProvider selectedAIProvider() const;
    void setSelectedAIProvider(AIProvider provider);
    AbbreviationTriggerType abbreviationsTriggerType() const;
    void setAbbreviationsTriggerType(AbbreviationTriggerType type);
    bool expandAbbreviationWithinWord() const;
    void setExpandAbbreviationWithinWord(bool enabled);
    bool removeTriggerKey() const;
    void setRemoveTriggerKey(bool enabled);
    bool playSound() const;
    void setPlaySound(bool enabled);
    SnippetExpansionSound snippetSound() const;
    void setSnippetSound(SnippetExpansionSound sound);
    QString customSnippetSound() const;
    void setCustomSnippetSound(const QString &fileName);
    double pasteBetweenSnippetPartsDelay() const;
    void setPasteBetweenSnippetPartsDelay(double seconds);
    bool restoreClipboardItems() const;
    void setRestoreClipboardItems(bool enabled);
    double restoreClipboardItemsDelay() const;
    void setRestoreClipboardItemsDelay(double seconds);
    bool showNotificationForExpansion() const;
    void setShowNotificationForExpansion(bool enabled);
    double editorFontSize() const;
    void setEditorFontSize(double points);
    SnippetType snippetFormat() const;
    void setSnippetFormat(SnippetType type);
    CaseSensitivityType snippetCaseSensitivity() const;
    void setSnippetCaseSensitivity(CaseSensitivityType type);
    bool showFormatInspector() const;
    void setShowFormatInspector(bool enabled);
    bool openMacroSettingsAfterInsert() const;
    void setOpenMacroSettingsAfterInsert(bool enabled);
    bool showMacroReplacementPreviewInSnippetEditor() const;
    void setShowMacroReplacementPreviewInSnippetEditor(bool enabled);
    bool showPreviewNextToEditorText() const;
    void setShowPreviewNextToEditorText(bool enabled);
    bool showTitleAndAbbreviationBelowEditor() const;
    void setShowTitleAndAbbreviationBelowEditor(bool enabled);
    bool showAllMacrosInPreview() const;
    void setShowAllMacrosInPreview(bool enabled);
    bool showMacroReplacementPreviewInReplacementView() const;
    void setShowMacroReplacementPreviewInReplacementView(bool enabled);
    bool showClipboardContentInReplacementView() const;
    void setShowClipboardContentInReplacementView(bool enabled);
    PreviewWindowPosition previewWindowPosition() const;
    void setPreviewWindowPosition(PreviewWindowPosition position);
    bool useTransparentBackgroundForPreview() const;
    void setUseTransparentBackgroundForPreview(bool enabled);
    bool showInMenuBar() const;
    void setShowInMenuBar(bool enabled);
    bool showSnippetUseCount() const;
    void setShowSnippetUseCount(bool enabled);
    bool hideAbbreviationAddButton() const;
    void setHideAbbreviationAddButton(bool enabled);
    SnippetSortOption snippetsSortOption() const;
    void setSnippetsSortOption(SnippetSortOption option);
    bool ascendingSnippetSortation() const;
    void setAscendingSnippetSortation(bool ascending);
    std::optional<QString> selectedCategoryUUID() const;
    void setSelectedCategoryUUID(const std::optional<QString> &uuid);
    std::optional<CategoryType> selectedCategoryType() const;
    void setSelectedCategoryType(std::optional<CategoryType> type);
    QStringList selectedSnippetUUIDs() const;
    void setSelectedSnippetUUIDs(const QStringList &uuids);
    bool welcomeViewHasBeenShown() const;
    void setWelcomeViewHasBeenShown(bool shown);
    qint64 numberOfLaunches() const;
    void setNumberOfLaunches(qint64 count);
    qint64 numberOfEditorCloses() const;
    void setNumberOfEditorCloses(qint64 count);
    bool debugModeEnabled() const;
    void setDebugModeEnabled(bool enabled);
    QDateTime debugEnabledDate() const;
    void setDebugEnabledDate(const QDateTime &date);
    bool oldDefaultsHaveBeenCopied() const;
    void setOldDefaultsHaveBeenCopied(bool copied);

    // Both suites as text, for the debug menu's share action.
    QString defaultsDump() const;

    // The default of "EditorFontSize": the desktop's general font size.
    static double systemFontSize();
    // The default of "HSDebugEnabledDate".
    static QDateTime distantPast();

    // Drops the instance, the delimiter settings and both suites so that the
    // next use starts afresh from the current XDG folders (tests; the test
    // base drops them all with the other shared instances).
    static void resetForTesting();

Q_SIGNALS:
    // A setting changed, through this object or in a suite's file.
    void settingChanged(const QString &key);
    // "AbbreviationsEnabled" was written: the keyboard monitor starts or stops.
    void keyboardMonitoringUpdateRequested();
    // "EditorFontSize" was written: default text attributes and cached snippet texts are rebuilt.
    void editorFontSizeChanged(double points);
    // "SnippetSound" or "CustomSnippetSound" was written: cached sounds are dropped.
    void expansionSoundChanged();

private:
    friend class SharedInstance<SettingsController>;
    SettingsController();
    void copyOlderDefaultsOnce();
    void switchCorrectionsOff();

    AccessibilityCheck m_accessibilityCheck;
};
