/*
 * Maps each setting to one named key in one of two UserDefaults suites and gives it a typed getter
 * and setter with a fixed default. Every read goes through suiteOf, which picks the suite from the
 * key's Suite tag, and returns the stored value, or the default when the suite yields none. Enum
 * settings are stored as integer codes and the expansion sound as a name string. The controller is
 * a lazily made shared instance whose creation runs a one-time copy of older delimiter keys, and
 * it re-emits both suites' change notifications as settingChanged, while a few setters chain into
 * others or emit their own signals.
 */
#include "store/SettingsController.h"

#include "platform/AccessibilityPermission.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SharedInstance.h"
#include "platform/UserDefaults.h"
#include "store/LegacySettingsController.h"

#include <QFont>
#include <QGuiApplication>

namespace {

// Tags which UserDefaults suite a key lives in; suiteOf turns shared into sharedDefaults() and
// standard into standardDefaults().
enum class Suite { standard, shared };

// A key's stored name and its suite. The name string is what the suite files hold, so editing one
// leaves the value saved under the old name unread, and every later read falls back to its
// default.
struct Key {
    const char *name;
    Suite suite;
};

// Four keys are tagged shared (this one, the two correction switches and the AI provider); all
// others live in the standard suite.
constexpr Key kAbbreviationsEnabled{"AbbreviationsEnabled", Suite::shared};
constexpr Key kAutoPasteEnabled{"AutoPasteEnabled", Suite::standard};
constexpr Key kCorrectDoubleUppercase{"CorrectDoubleUppercasLettersEnabled", Suite::shared};
constexpr Key kBeginNewSentences{"BeginNewScentencesWithUppercase", Suite::shared};
constexpr Key kSelectedAIProvider{"SelectedAIProvider", Suite::shared};
constexpr Key kAbbreviationsTriggerType{"AbbreviationsTriggerType", Suite::standard};
constexpr Key kExpandWithinWord{"ExpandAbbreviationWithinWord", Suite::standard};
constexpr Key kRemoveTriggerKey{"RemoveTriggerKey", Suite::standard};
constexpr Key kPlaySound{"PlaySound", Suite::standard};
constexpr Key kSnippetSound{"SnippetSound", Suite::standard};
constexpr Key kCustomSnippetSound{"CustomSnippetSound", Suite::standard};
constexpr Key kPartsDelay{"PasteBetweenSnippetPartsDelay", Suite::standard};
constexpr Key kRestoreClipboard{"RestorePateboardItems", Suite::standard};
constexpr Key kRestoreClipboardDelay{"RestorePateboardItemsDelay", Suite::standard};
constexpr Key kShowNotification{"ShowNotificationForExpension", Suite::standard};
constexpr Key kEditorFontSize{"EditorFontSize", Suite::standard};
constexpr Key kSnippetFormat{"SnippetFormat", Suite::standard};
constexpr Key kSnippetCaseSensitivity{"SnippetCaseSensitivity", Suite::standard};
constexpr Key kShowFormatInspector{"ShowFormatInspector", Suite::standard};
constexpr Key kOpenMacroSettings{"OpenMacroSettingsAfterInsert", Suite::standard};
constexpr Key kPreviewInEditor{"ShowMacroReplacementPreviewInSnippetEditor", Suite::standard};
constexpr Key kPreviewNextToText{"ShowPreviewNextToEditorText", Suite::standard};
constexpr Key kTitleBelowEditor{"ShowTitleAndAbbreviationBelowEditor", Suite::standard};
constexpr Key kShowAllMacros{"ShowAllMacrosInPreview", Suite::standard};
constexpr Key kPreviewInReplacement{"ShowMacroReplacementPreviewInReplacementView", Suite::standard};
constexpr Key kClipboardInReplacement{"ShowClipboardContentInReplacementView", Suite::standard};
constexpr Key kPreviewWindowPosition{"PreviewWindowPosition", Suite::standard};
constexpr Key kTransparentBackground{"UseTransparentBacgroundForPreview", Suite::standard};
constexpr Key kShowInMenuBar{"ShowZSInMenuBar", Suite::standard};
constexpr Key kShowUseCount{"ShowSnippetUseCount", Suite::standard};
constexpr Key kHideAddButton{"HideAbbreviationAddButton", Suite::standard};
constexpr Key kSortOption{"SnippetsSortOption", Suite::standard};
constexpr Key kAscendingSort{"AscendingSnippetSortation", Suite::standard};
constexpr Key kSelectedCategoryUUID{"SelectedCategoryUUID", Suite::standard};
constexpr Key kSelectedCategoryType{"SelectedCategoryType", Suite::standard};
constexpr Key kSelectedSnippetUUIDs{"SelectedSnippetUUIDs", Suite::standard};
constexpr Key kWelcomeShown{"WelcomeViewHasBeenShown", Suite::standard};
constexpr Key kNumberOfLaunches{"numberOfLaunches", Suite::standard};
constexpr Key kNumberOfEditorCloses{"numberOfEditorCloses", Suite::standard};
constexpr Key kDebugMode{"HSDebugModeEnabled", Suite::standard};
constexpr Key kDebugEnabledDate{"HSDebugEnabledDate", Suite::standard};
constexpr Key kOldDefaultsCopied{"OldDefaultsHaveBeenCopied", Suite::standard};

// The two suites, each made on first use and dropped with the shared instances.
class StandardSuite final : public UserDefaults
{
public:
    // Opens the suite named by the bundle identifier; GroupSuite below opens the one named by the
    // group identifier.
    StandardSuite()
        : UserDefaults(QString::fromLatin1(Paths::kBundleIdentifier))
    {
    }
};

class GroupSuite final : public UserDefaults
{
public:
    GroupSuite()
        : UserDefaults(QString::fromLatin1(Paths::kGroupIdentifier))
    {
    }
};

// The suite is looked up on every call, so after resetForTesting the next access makes and uses a
// fresh one.
UserDefaults &suiteOf(const Key &key)
{
    return key.suite == Suite::shared ? SettingsController::sharedDefaults() : SettingsController::standardDefaults();
}

// Key names are plain ASCII literals, so the Latin-1 conversion keeps them unchanged.
QString name(const Key &key)
{
    return QString::fromLatin1(key.name);
}

// Each typed read asks the suite for an optional of its type and substitutes the caller's default
// when it is empty; readInteger, readDouble and readString follow the same shape.
bool readBool(const Key &key, bool defaultValue)
{
    return suiteOf(key).boolValue(name(key)).value_or(defaultValue);
}

qint64 readInteger(const Key &key, qint64 defaultValue)
{
    return suiteOf(key).integerValue(name(key)).value_or(defaultValue);
}

double readDouble(const Key &key, double defaultValue)
{
    return suiteOf(key).doubleValue(name(key)).value_or(defaultValue);
}

QString readString(const Key &key, const QString &defaultValue)
{
    return suiteOf(key).stringValue(name(key)).value_or(defaultValue);
}

// Empty when no integer is stored; otherwise the result is whatever enumFromRawValue gives for the
// stored code.
template <typename Enum> std::optional<Enum> readOptionalCode(const Key &key)
{
    const std::optional<qint64> raw = suiteOf(key).integerValue(name(key));
    if (!raw)
        return std::nullopt;
    return enumFromRawValue<Enum>(*raw);
}

// Enum is deduced from the default, so readCode(kSortOption, SnippetSortOption::creationDate)
// reads the integer code and falls back to creationDate when readOptionalCode is empty.
template <typename Enum> Enum readCode(const Key &key, Enum defaultValue)
{
    return readOptionalCode<Enum>(key).value_or(defaultValue);
}

// Single write path for every setter; bools, strings, lists and dates reach it through QVariant's
// implicit constructors.
void write(const Key &key, const QVariant &value)
{
    suiteOf(key).setValue(name(key), value);
}

// Stores the enum as a qint64 code, the same form that readOptionalCode asks the suite for with
// integerValue.
template <typename Enum> void writeCode(const Key &key, Enum value)
{
    write(key, QVariant::fromValue<qint64>(rawValue(value)));
}

// Formats one suite as a titled block of sorted "key: value" lines; an empty map gives an empty
// string, so defaultsDump leaves no header for that suite.
QString dumpBlock(const QString &title, const QVariantMap &values)
{
    if (values.isEmpty())
        return {};
    QStringList lines;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        lines.append(it.key() + QStringLiteral(": ") + UserDefaults::describe(it.value()));
    // Sorting whole lines rather than keys can reorder keys that share a prefix: "Key2: 1" sorts
    // before "Key: 1" because '2' precedes ':' in character order, while the map itself lists
    // "Key" first.
    lines.sort();
    return QStringLiteral("--- %1 ---\n").arg(title) + lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

// The existence check must come before get(), because get() makes the instance; only the call that
// creates it runs the one-time copy. The first call sees made as false, builds the controller and
// copies; every later call goes straight to the return, until resetForTesting drops the instance
// and the next call repeats both steps.
SettingsController &SettingsController::shared()
{
    const bool made = SharedInstance<SettingsController>::exists();
    SettingsController &controller = SharedInstance<SettingsController>::get();
    // Once the instance stands, so that what the copy sets reaches it.
    if (!made)
        controller.copyOlderDefaultsOnce();
    return controller;
}

// Each suite accessor creates its suite on first use; the constructor calls both, so making the
// controller also makes both suites.
UserDefaults &SettingsController::standardDefaults()
{
    return SharedInstance<StandardSuite>::get();
}

UserDefaults &SettingsController::sharedDefaults()
{
    return SharedInstance<GroupSuite>::get();
}

// The controller is dropped first, so it never outlives the suites it connected to; the next
// shared() rebuilds the suites, reconnects them and rereads the copy flag from the fresh standard
// suite.
void SettingsController::resetForTesting()
{
    SharedInstance<SettingsController>::reset();
    LegacySettingsController::resetForTesting();
    SharedInstance<StandardSuite>::reset();
    SharedInstance<GroupSuite>::reset();
}

// Signal-to-signal connections: each valueChanged from either suite is re-emitted as
// settingChanged with the same key.
SettingsController::SettingsController()
{
    connect(&standardDefaults(), &UserDefaults::valueChanged, this, &SettingsController::settingChanged);
    connect(&sharedDefaults(), &UserDefaults::valueChanged, this, &SettingsController::settingChanged);
}

// An empty function disables the check: setAutoPasteEnabled tests m_accessibilityCheck before
// calling it, so with none installed, enabling stores true.
void SettingsController::setAccessibilityCheck(AccessibilityCheck check)
{
    m_accessibilityCheck = std::move(check);
}

// Guarded by a flag in the standard suite, so the copy runs once per set of settings files. Only
// the first of the older Space, Tab and Return flags that reads true is carried over, in that
// order: with both Space and Tab set the delimiter becomes space, and with none set, 0 is written.
// The flag is written last, so if the steps before it do not finish, the copy runs again the next
// time the controller is made.
void SettingsController::copyOlderDefaultsOnce()
{
    if (oldDefaultsHaveBeenCopied())
        return;
    UserDefaults &standard = standardDefaults();
    qint64 delimiter = 0;
    if (standard.boolValue(QStringLiteral("AbbreviationKeySpace")).value_or(false))
        delimiter = DelimiterKeys::space;
    else if (standard.boolValue(QStringLiteral("AbbreviationKeyTab")).value_or(false))
        delimiter = DelimiterKeys::tab;
    else if (standard.boolValue(QStringLiteral("AbbreviationKeyReturn")).value_or(false))
        delimiter = DelimiterKeys::returnKey;
    // The older search keys ("SearchIncludesTitle", ...) are not carried over:
    // the search scopes keep their own default.
    LegacySettingsController::shared().setAbbreviationDelimiterKey(delimiter);
    setOldDefaultsHaveBeenCopied(true);
}

// Turns off both shared-suite correction switches; called whenever auto-paste ends up off or
// abbreviations are switched off.
void SettingsController::switchCorrectionsOff()
{
    setCorrectDoubleUppercaseLettersEnabled(false);
    setBeginNewSentencesWithUppercase(false);
}

bool SettingsController::abbreviationsEnabled() const
{
    return readBool(kAbbreviationsEnabled, false);
}
// The new value is stored before the monitoring signal goes out, so a handler that reads
// abbreviationsEnabled sees it. Enabling also requests auto-paste, which the accessibility check
// can still refuse; auto-paste then stays false while abbreviations stay true. Disabling leaves
// auto-paste as it is but switches the corrections off after the signal.
void SettingsController::setAbbreviationsEnabled(bool enabled)
{
    write(kAbbreviationsEnabled, enabled);
    if (enabled)
        setAutoPasteEnabled(true);
    Q_EMIT keyboardMonitoringUpdateRequested();
    if (!enabled)
        switchCorrectionsOff();
}

bool SettingsController::autoPasteEnabled() const
{
    return readBool(kAutoPasteEnabled, false);
}
// Only an attempt to enable runs the check. When the check fails, the request is logged, turned
// into false and handled like a plain disable: the corrections are switched off before auto-paste
// itself is written. Turning auto-paste off therefore also clears both correction switches.
void SettingsController::setAutoPasteEnabled(bool enabled)
{
    bool valueToStore = enabled;
    if (enabled && m_accessibilityCheck && !m_accessibilityCheck()) {
        Log::debug(QStringLiteral("ERROR #htgrf3 - Unable to invoke CGEvent.tapCreate. Please enable Accessibility."));
        Log::error("htgrf3", QStringLiteral("Auto-Paste stays off: typing snippets into other windows needs %1.")
                                 .arg(AccessibilityPermission::missingHere()));
        valueToStore = false;
    }
    if (!valueToStore)
        switchCorrectionsOff();
    write(kAutoPasteEnabled, valueToStore);
}

bool SettingsController::correctDoubleUppercaseLettersEnabled() const
{
    return readBool(kCorrectDoubleUppercase, false);
}
void SettingsController::setCorrectDoubleUppercaseLettersEnabled(bool enabled)
{
    write(kCorrectDoubleUppercase, enabled);
}

bool SettingsController::beginNewSentencesWithUppercase() const
{
    return readBool(kBeginNewSentences, false);
}
void SettingsController::setBeginNewSentencesWithUppercase(bool enabled)
{
    write(kBeginNewSentences, enabled);
}

AIProvider SettingsController::selectedAIProvider() const
{
    return readCode(kSelectedAIProvider, AIProvider::OpenAI);
}
void SettingsController::setSelectedAIProvider(AIProvider provider)
{
    writeCode(kSelectedAIProvider, provider);
}

AbbreviationTriggerType SettingsController::abbreviationsTriggerType() const
{
    return readCode(kAbbreviationsTriggerType, AbbreviationTriggerType::delimiterKey);
}
void SettingsController::setAbbreviationsTriggerType(AbbreviationTriggerType type)
{
    writeCode(kAbbreviationsTriggerType, type);
}

bool SettingsController::expandAbbreviationWithinWord() const
{
    return readBool(kExpandWithinWord, true);
}
void SettingsController::setExpandAbbreviationWithinWord(bool enabled)
{
    write(kExpandWithinWord, enabled);
}

bool SettingsController::removeTriggerKey() const
{
    return readBool(kRemoveTriggerKey, false);
}
void SettingsController::setRemoveTriggerKey(bool enabled)
{
    write(kRemoveTriggerKey, enabled);
}

bool SettingsController::playSound() const
{
    return readBool(kPlaySound, true);
}
void SettingsController::setPlaySound(bool enabled)
{
    write(kPlaySound, enabled);
}

// The sound is stored as its name string, not as an integer code. A missing key and a name that
// soundFromRawValue does not know, such as "magnet" in lower case, both give magnet.
SnippetExpansionSound SettingsController::snippetSound() const
{
    const std::optional<QString> raw = suiteOf(kSnippetSound).stringValue(name(kSnippetSound));
    if (!raw)
        return SnippetExpansionSound::magnet;
    return soundFromRawValue(*raw).value_or(SnippetExpansionSound::magnet);
}
// The signal follows the write, so listeners that drop cached sounds reload the new choice;
// setCustomSnippetSound does the same.
void SettingsController::setSnippetSound(SnippetExpansionSound sound)
{
    write(kSnippetSound, soundRawValue(sound));
    Q_EMIT expansionSoundChanged();
}

QString SettingsController::customSnippetSound() const
{
    return readString(kCustomSnippetSound, QString());
}
void SettingsController::setCustomSnippetSound(const QString &fileName)
{
    write(kCustomSnippetSound, fileName);
    Q_EMIT expansionSoundChanged();
}

// Reads as 0.1 when unset; the setter stores the value as given, without a range check.
double SettingsController::pasteBetweenSnippetPartsDelay() const
{
    return readDouble(kPartsDelay, 0.1);
}
void SettingsController::setPasteBetweenSnippetPartsDelay(double seconds)
{
    write(kPartsDelay, seconds);
}

bool SettingsController::restoreClipboardItems() const
{
    return readBool(kRestoreClipboard, true);
}
void SettingsController::setRestoreClipboardItems(bool enabled)
{
    write(kRestoreClipboard, enabled);
}

// Reads as 0.2 when unset; like the parts delay, the setter stores the value without a range
// check.
double SettingsController::restoreClipboardItemsDelay() const
{
    return readDouble(kRestoreClipboardDelay, 0.2);
}
void SettingsController::setRestoreClipboardItemsDelay(double seconds)
{
    write(kRestoreClipboardDelay, seconds);
}

bool SettingsController::showNotificationForExpansion() const
{
    return readBool(kShowNotification, true);
}
void SettingsController::setShowNotificationForExpansion(bool enabled)
{
    write(kShowNotification, enabled);
}

// Only the default is clamped, and it is recomputed on each read from the current desktop font: a
// 9-point desktop gives 10, 30 gives 24, and 13 stays 13. A stored size is returned as written,
// and setEditorFontSize does not clamp either.
double SettingsController::editorFontSize() const
{
    // The settings' slider offers 10 to 24 points: a desktop font size
    // outside them is brought to the nearer end, so that the slider shows the size in use.
    return readDouble(kEditorFontSize, std::clamp(systemFontSize(), 10.0, 24.0));
}
// Emits the new size so dependants can rebuild without reading the setting back.
void SettingsController::setEditorFontSize(double points)
{
    write(kEditorFontSize, points);
    Q_EMIT editorFontSizeChanged(points);
}

SnippetType SettingsController::snippetFormat() const
{
    return readCode(kSnippetFormat, SnippetType::plainText);
}
void SettingsController::setSnippetFormat(SnippetType type)
{
    writeCode(kSnippetFormat, type);
}

CaseSensitivityType SettingsController::snippetCaseSensitivity() const
{
    return readCode(kSnippetCaseSensitivity, CaseSensitivityType::CaseSensitive);
}
void SettingsController::setSnippetCaseSensitivity(CaseSensitivityType type)
{
    writeCode(kSnippetCaseSensitivity, type);
}

bool SettingsController::showFormatInspector() const
{
    return readBool(kShowFormatInspector, true);
}
void SettingsController::setShowFormatInspector(bool enabled)
{
    write(kShowFormatInspector, enabled);
}

bool SettingsController::openMacroSettingsAfterInsert() const
{
    return readBool(kOpenMacroSettings, true);
}
void SettingsController::setOpenMacroSettingsAfterInsert(bool enabled)
{
    write(kOpenMacroSettings, enabled);
}

bool SettingsController::showMacroReplacementPreviewInSnippetEditor() const
{
    return readBool(kPreviewInEditor, false);
}
void SettingsController::setShowMacroReplacementPreviewInSnippetEditor(bool enabled)
{
    write(kPreviewInEditor, enabled);
}

bool SettingsController::showPreviewNextToEditorText() const
{
    return readBool(kPreviewNextToText, true);
}
void SettingsController::setShowPreviewNextToEditorText(bool enabled)
{
    write(kPreviewNextToText, enabled);
}

bool SettingsController::showTitleAndAbbreviationBelowEditor() const
{
    return readBool(kTitleBelowEditor, false);
}
void SettingsController::setShowTitleAndAbbreviationBelowEditor(bool enabled)
{
    write(kTitleBelowEditor, enabled);
}

bool SettingsController::showAllMacrosInPreview() const
{
    return readBool(kShowAllMacros, false);
}
void SettingsController::setShowAllMacrosInPreview(bool enabled)
{
    write(kShowAllMacros, enabled);
}

bool SettingsController::showMacroReplacementPreviewInReplacementView() const
{
    return readBool(kPreviewInReplacement, true);
}
void SettingsController::setShowMacroReplacementPreviewInReplacementView(bool enabled)
{
    write(kPreviewInReplacement, enabled);
}

bool SettingsController::showClipboardContentInReplacementView() const
{
    return readBool(kClipboardInReplacement, false);
}
void SettingsController::setShowClipboardContentInReplacementView(bool enabled)
{
    write(kClipboardInReplacement, enabled);
}

PreviewWindowPosition SettingsController::previewWindowPosition() const
{
    return readCode(kPreviewWindowPosition, PreviewWindowPosition::centerOfScreen);
}
void SettingsController::setPreviewWindowPosition(PreviewWindowPosition position)
{
    writeCode(kPreviewWindowPosition, position);
}

bool SettingsController::useTransparentBackgroundForPreview() const
{
    return readBool(kTransparentBackground, true);
}
void SettingsController::setUseTransparentBackgroundForPreview(bool enabled)
{
    write(kTransparentBackground, enabled);
}

bool SettingsController::showInMenuBar() const
{
    return readBool(kShowInMenuBar, true);
}
void SettingsController::setShowInMenuBar(bool enabled)
{
    write(kShowInMenuBar, enabled);
}

bool SettingsController::showSnippetUseCount() const
{
    return readBool(kShowUseCount, true);
}
void SettingsController::setShowSnippetUseCount(bool enabled)
{
    write(kShowUseCount, enabled);
}

bool SettingsController::hideAbbreviationAddButton() const
{
    return readBool(kHideAddButton, true);
}
void SettingsController::setHideAbbreviationAddButton(bool enabled)
{
    write(kHideAddButton, enabled);
}

SnippetSortOption SettingsController::snippetsSortOption() const
{
    return readCode(kSortOption, SnippetSortOption::creationDate);
}
void SettingsController::setSnippetsSortOption(SnippetSortOption option)
{
    writeCode(kSortOption, option);
}

bool SettingsController::ascendingSnippetSortation() const
{
    return readBool(kAscendingSort, false);
}
void SettingsController::setAscendingSnippetSortation(bool ascending)
{
    write(kAscendingSort, ascending);
}

// No default: an unset key stays empty, so callers can tell that no category was chosen.
std::optional<QString> SettingsController::selectedCategoryUUID() const
{
    return suiteOf(kSelectedCategoryUUID).stringValue(name(kSelectedCategoryUUID));
}
// An empty optional writes an invalid QVariant in place of a UUID string.
void SettingsController::setSelectedCategoryUUID(const std::optional<QString> &uuid)
{
    write(kSelectedCategoryUUID, uuid ? QVariant(*uuid) : QVariant());
}

std::optional<CategoryType> SettingsController::selectedCategoryType() const
{
    return readOptionalCode<CategoryType>(kSelectedCategoryType);
}
// Same shape as the UUID setter: an empty optional writes an invalid QVariant, and a present one
// writes its qint64 code.
void SettingsController::setSelectedCategoryType(std::optional<CategoryType> type)
{
    write(kSelectedCategoryType, type ? QVariant::fromValue<qint64>(rawValue(*type)) : QVariant());
}

// A missing list reads as an empty list.
QStringList SettingsController::selectedSnippetUUIDs() const
{
    return suiteOf(kSelectedSnippetUUIDs).stringListValue(name(kSelectedSnippetUUIDs)).value_or(QStringList());
}
void SettingsController::setSelectedSnippetUUIDs(const QStringList &uuids)
{
    write(kSelectedSnippetUUIDs, uuids);
}

bool SettingsController::welcomeViewHasBeenShown() const
{
    return readBool(kWelcomeShown, false);
}
void SettingsController::setWelcomeViewHasBeenShown(bool shown)
{
    write(kWelcomeShown, shown);
}

qint64 SettingsController::numberOfLaunches() const
{
    return readInteger(kNumberOfLaunches, 0);
}
// QVariant::fromValue keeps the stored type as qint64 rather than int; the edit-close counter
// below does the same.
void SettingsController::setNumberOfLaunches(qint64 count)
{
    write(kNumberOfLaunches, QVariant::fromValue(count));
}

qint64 SettingsController::numberOfEditorCloses() const
{
    return readInteger(kNumberOfEditorCloses, 0);
}
void SettingsController::setNumberOfEditorCloses(qint64 count)
{
    write(kNumberOfEditorCloses, QVariant::fromValue(count));
}

bool SettingsController::debugModeEnabled() const
{
    return readBool(kDebugMode, false);
}
void SettingsController::setDebugModeEnabled(bool enabled)
{
    write(kDebugMode, enabled);
}

// An unset date reads as distantPast(), which is earlier than any date a caller would store.
QDateTime SettingsController::debugEnabledDate() const
{
    return suiteOf(kDebugEnabledDate).dateValue(name(kDebugEnabledDate)).value_or(distantPast());
}
void SettingsController::setDebugEnabledDate(const QDateTime &date)
{
    write(kDebugEnabledDate, date);
}

bool SettingsController::oldDefaultsHaveBeenCopied() const
{
    return readBool(kOldDefaultsCopied, false);
}
void SettingsController::setOldDefaultsHaveBeenCopied(bool copied)
{
    write(kOldDefaultsCopied, copied);
}

// The standard suite comes first, then the shared one; trimming drops the last block's trailing
// newline, and with both suites empty the dump is an empty string.
QString SettingsController::defaultsDump() const
{
    const QString dump
        = dumpBlock(QStringLiteral("Standard UserDefaults"), standardDefaults().dictionaryRepresentation())
        + dumpBlock(QStringLiteral("Shared UserDefaults"), sharedDefaults().dictionaryRepresentation());
    return dump.trimmed();
}

double SettingsController::systemFontSize()
{
    // Without a GUI (the share tool's command line, tests of the core) the
    // desktop's font is unknown; 13 points is the common desktop default.
    constexpr double fallbackSize = 13.0;
    // qobject_cast also yields null when no application object exists, which takes the fallback as
    // well.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return fallbackSize;
    const double size = QGuiApplication::font().pointSizeF();
    // pointSizeF() is -1 for a font sized in pixels, so any non-positive size also falls back to
    // 13.
    return size > 0 ? size : fallbackSize;
}

QDateTime SettingsController::distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}
