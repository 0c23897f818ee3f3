#include "typing/AbbreviationsMonitor.h"

#include "platform/AccessibilityPermission.h"
#include "platform/Characters.h"
#include "platform/KeyboardLayout.h"
#include "platform/Log.h"
#include "platform/ServiceRegistry.h"
#include "platform/UserDefaults.h"
#include "platform/VirtualKeyCodes.h"
#include "store/LegacySettingsController.h"
#include "store/SettingsController.h"
#include "typing/AccessibilityManager.h"
#include "typing/CapitalizationBlackListStore.h"
#include "typing/TextCorrections.h"

#include <QTimer>

namespace {

// Suffixes are at most this many characters minus one; the whole word is tried first.
constexpr qsizetype kSuffixLimit = 30;
// Enough for the keys an insertion takes back and types again.
constexpr qsizetype kTypedCharactersKept = 32;

const QChar kOpenBox(0x2423);
const QChar kNoBreakSpace(0x00A0);

bool endsWordWithoutLookingAtText(quint16 keyCode)
{
    switch (keyCode) {
    case VirtualKey::returnKey:
    case VirtualKey::tab:
    case VirtualKey::space:
    case VirtualKey::forwardDelete:
    case VirtualKey::leftArrow:
    case VirtualKey::rightArrow:
    case VirtualKey::downArrow:
    case VirtualKey::upArrow:
        return true;
    default:
        return false;
    }
}

// Writes a setting without the side effects of its setter.
void storeSharedSettingOff(const char *key)
{
    SettingsController::sharedDefaults().setValue(QString::fromLatin1(key), false);
}

} // namespace

AbbreviationsMonitor::AbbreviationsMonitor()
{
    m_lastActiveApplication = activeApplication();
    QTimer::singleShot(100, this, &AbbreviationsMonitor::updateMonitoring);
}

AbbreviationsMonitor::~AbbreviationsMonitor()
{
    if (m_tap) {
        m_tap->stopMouseMonitor();
        removeTap();
    }
}

bool AbbreviationsMonitor::isMonitoring() const
{
    return m_tap && m_tap->isKeyTapRunning();
}

void AbbreviationsMonitor::updateMonitoring()
{
    if (m_tap && m_tap->isMouseMonitorRunning())
        m_tap->stopMouseMonitor();

    if (!SettingsController::shared().abbreviationsEnabled()) {
        if (!m_tap)
            return;
        Log::line(QStringLiteral("Removing Monito for events"));
        removeTap();
        return;
    }

    if (!m_tap && !createTap())
        return;
    m_tap->startMouseMonitor();
    Log::line(QStringLiteral("Adding Monitor for Events"));
}

bool AbbreviationsMonitor::createTap()
{
    EventTap *tap = ServiceRegistry::get<EventTap>();
    if (!tap) {
        tapCreationFailed(tr("This system offers no way to watch the keyboard."));
        return false;
    }
    if (!tap->startKeyTap()) {
        tapCreationFailed(tap->errorString());
        return false;
    }
    m_tap = tap;
    connect(m_tap, &EventTap::keyDown, this, &AbbreviationsMonitor::eventTapCallback);
    connect(m_tap, &EventTap::leftMouseDown, this, &AbbreviationsMonitor::handleLeftMouseDown);
    connect(m_tap, &EventTap::tapFailed, this, [this](const QString &reason) {
        removeTap();
        tapCreationFailed(reason);
    });
    // The registry owns the tap and may drop it first when the application ends.
    connect(m_tap, &QObject::destroyed, this, [this] { m_tap = nullptr; });
    return true;
}

void AbbreviationsMonitor::removeTap()
{
    if (!m_tap)
        return;
    disconnect(m_tap, nullptr, this, nullptr);
    m_tap->stopKeyTap();
    m_tap->stopMouseMonitor();
    m_tap = nullptr;
}

void AbbreviationsMonitor::tapCreationFailed(const QString &reason)
{
    // Its alert tells the user what is missing (an X11 session, RECORD).
    const bool trusted = AccessibilityManager::shared().checkTrusted(true);
    if (!trusted) {
        Log::debug(QStringLiteral("ERROR #sgikiuu - Unable to invoke CGEvent.tapCreate. Please enable Accessibility."));
        Log::error("sgikiuu", QStringLiteral("Abbreviations stay off: watching the keys typed needs %1.")
                                  .arg(AccessibilityPermission::missingHere()));
        storeSharedSettingOff("AbbreviationsEnabled");
        updateMonitoring();
        storeSharedSettingOff("CorrectDoubleUppercasLettersEnabled");
        storeSharedSettingOff("BeginNewScentencesWithUppercase");
    } else {
        Log::error("rfkKFKF", reason);
        AccessibilityManager::shared().noticeKeyboardFeaturesUnavailable(reason);
        Q_EMIT monitoringUnavailable(reason);
    }
}

void AbbreviationsMonitor::handleLeftMouseDown()
{
    wordEndAtAnUnknownPlace();
    if (MonitorInserter *inserter = ServiceRegistry::get<MonitorInserter>())
        inserter->userClicked();
}

void AbbreviationsMonitor::wordEnd()
{
    m_lastWord = m_potentialAbbreviation;
    m_potentialAbbreviation.clear();
}

void AbbreviationsMonitor::wordEndAtAnUnknownPlace()
{
    wordEnd();
    m_typedCharacters.clear();
}

void AbbreviationsMonitor::noteTypedCharacter(const QString &text, const KeyEvent &event, const TypedCharacter &before)
{
    if (text.isEmpty() && !endsWordWithoutLookingAtText(event.keyCode))
        return; // a dead key, or a key that types nothing
    // A shortcut, an arrow, a forward delete, a control character or several
    // characters at once: a backspace after it can't be taken back exactly.
    const bool oneCharacter = Characters::count(text) == 1
        && (TextCorrections::isWhiteSpace(text) || text.at(0).category() != QChar::Other_Control);
    if ((event.modifierFlags & ModifierFlag::command) || !oneCharacter) {
        m_typedCharacters.clear();
        return;
    }
    m_typedCharacters.append({text, before.wordBefore, before.lastWordBefore});
    if (m_typedCharacters.size() > kTypedCharactersKept)
        m_typedCharacters.removeFirst();
}

void AbbreviationsMonitor::takeBackTypedCharacter()
{
    if (m_typedCharacters.isEmpty()) {
        m_potentialAbbreviation = Characters::withoutLast(m_potentialAbbreviation);
        return;
    }
    const TypedCharacter last = m_typedCharacters.takeLast();
    m_potentialAbbreviation = last.wordBefore;
    m_lastWord = last.lastWordBefore;
}

std::optional<RunningApplication> AbbreviationsMonitor::activeApplication() const
{
    FrontmostApplication *service = ServiceRegistry::get<FrontmostApplication>();
    return service ? service->activeApplication() : std::nullopt;
}

bool AbbreviationsMonitor::applicationChanged(const std::optional<RunningApplication> &application) const
{
    if (application.has_value() != m_lastActiveApplication.has_value())
        return true;
    return application && !application->isSameApplication(*m_lastActiveApplication);
}

const AbbreviationsMonitor::KeySettings &AbbreviationsMonitor::keySettings()
{
    SettingsController &settings = SettingsController::shared();
    if (&settings != m_settingsSource) {
        disconnect(m_settingsConnection);
        m_settingsConnection
            = connect(&settings, &SettingsController::settingChanged, this, [this] { m_keySettings.reset(); });
        m_settingsSource = &settings;
        m_keySettings.reset();
    }
    if (!m_keySettings) {
        m_keySettings
            = KeySettings{settings.abbreviationsEnabled(),           settings.abbreviationsTriggerType(),
                          settings.expandAbbreviationWithinWord(),   settings.removeTriggerKey(),
                          settings.beginNewSentencesWithUppercase(), settings.correctDoubleUppercaseLettersEnabled()};
    }
    return *m_keySettings;
}

bool AbbreviationsMonitor::eventTapCallback(const KeyEvent &event)
{
    // The application's own keys are never held back; an own backspace that
    // undoes a user's key the engine retypes later, or an own space that ends
    // a user's dead key, is the engine's business.
    MonitorInserter *inserter = ServiceRegistry::get<MonitorInserter>();
    const bool ownKeyOfTheEngine
        = event.isOwnEvent && (event.keyCode == VirtualKey::deleteKey || event.keyCode == VirtualKey::space);
    if (inserter && (!event.isOwnEvent || ownKeyOfTheEngine) && inserter->holdBackIfPerformingAPaste(event))
        return true;
    // Typed into a window of ours, not into the active program's: a menu
    // holds the keyboard while that program's window stays the active one.
    if (!event.isOwnEvent && m_ownWindowKeys.wentToOurWindow(event))
        return false;
    return handleKeyEvent(event);
}

QString AbbreviationsMonitor::typedText(const KeyEvent &event) const
{
    QString text;
    if (event.composed) {
        // The layout knows single keys only; the target received the composed text.
        text = event.characters;
    } else if (!event.isSpecialKey) {
        if (const KeyboardLayout *layout = ServiceRegistry::get<KeyboardLayout>())
            text = layout->characters(event.nativeKeyCode, event.nativeModifiers).value_or(QString());
    }
    // The tap read the key with the keymap of its press, the layout reads it
    // now: a program that typed a character on a spare key has mapped the
    // key back, or to the next character, since.
    if (text.isEmpty() || Characters::count(text) > 1 || (event.keyMappedByAProgram && !event.characters.isEmpty()))
        text = event.characters;
    if ((event.modifierFlags & ModifierFlag::capsLock) && Characters::count(text) == 1)
        text = text.toUpper();
    if (text == kOpenBox)
        text = QStringLiteral(" ");
    return text;
}

bool AbbreviationsMonitor::handleKeyEvent(const KeyEvent &event)
{
    const std::optional<RunningApplication> application
        = event.applicationKnown ? event.application : activeApplication();
    if (application && !application->bundleIdentifier.isEmpty()) {
        MonitorSnippetStore *store = ServiceRegistry::get<MonitorSnippetStore>();
        if (application->isOwnApplication || (store && store->isExcluded(application->bundleIdentifier)))
            return false;
    }
    const KeySettings &settings = keySettings();
    if (!settings.abbreviationsEnabled)
        return false;
    if (applicationChanged(application))
        wordEndAtAnUnknownPlace();

    const QString text = typedText(event);
    const TypedCharacter before{text, m_potentialAbbreviation, m_lastWord};

    if (capitalizeSentence(text, event))
        return false;
    if (reduceDoubleCapital(event))
        return false;

    const AbbreviationTriggerType trigger = settings.triggerType;
    bool result = false;
    bool bufferUpdated = false;
    if (event.keyCode != VirtualKey::deleteKey) {
        if (trigger == AbbreviationTriggerType::delimiterKey && !text.isEmpty()
            && LegacySettingsController::shared().activeAbbreviationKeyStrings().contains(text)) {
            result = expandIfFound(event, text, application, !settings.removeTriggerKey);
        }
        if (endsWordWithoutLookingAtText(event.keyCode)) {
            wordEnd();
            bufferUpdated = true;
        }
    }

    if (!bufferUpdated) {
        if (text.contains(QLatin1Char(' ')) || text.contains(kNoBreakSpace)
            || (event.modifierFlags & ModifierFlag::command))
            wordEnd();
        else if (event.keyCode == VirtualKey::deleteKey)
            takeBackTypedCharacter();
        else
            m_potentialAbbreviation += text;
    }
    if (event.keyCode != VirtualKey::deleteKey)
        noteTypedCharacter(text, event, before);

    m_lastActiveApplication = application;

    if (trigger == AbbreviationTriggerType::lastSymbol && expandIfFound(event, text, application, false))
        return true;
    return result;
}

bool AbbreviationsMonitor::expandIfFound(const KeyEvent &event, const QString &text,
                                         const std::optional<RunningApplication> &application, bool queueTriggerKey)
{
    const auto [snippet, abbreviation]
        = snippetForTypedText(m_potentialAbbreviation, m_potentialAbbreviation, keySettings().expandWithinWord);
    if (!snippet || !expansionAllowed(*snippet, application))
        return false;
    MonitorInserter *inserter = ServiceRegistry::get<MonitorInserter>();
    if (!inserter)
        return false;

    // Only the typed word's first character decides, also for a suffix match.
    const bool capitalize = snippet->caseSensitivity == CaseSensitivityType::AdaptSnippettoCaseOfAbbreviation
        && TextCorrections::isUppercase(Characters::first(m_potentialAbbreviation));
    if (queueTriggerKey)
        inserter->appendMissedEvent(event);
    // A tap that only observes can't keep the key from the target: the engine deletes it too.
    const bool keyReachedTarget = !(m_tap && m_tap->canSwallowKeys()) && !text.isEmpty();
    inserter->paste(*snippet, abbreviation, capitalize, keyReachedTarget ? 1 : 0);
    return true;
}

bool AbbreviationsMonitor::expansionAllowed(const MonitorSnippet &snippet,
                                            const std::optional<RunningApplication> &application)
{
    if (!snippet.hasFolder)
        return true;
    if (!application || application->bundleIdentifier.isEmpty()) {
        // An unknown application can't be on an allow list, and a disabled folder expands nowhere.
        return snippet.scope == FolderExpansionScope::AllApplications
            || snippet.scope == FolderExpansionScope::AllApplicationsWithExeption;
    }
    const QString &identifier = application->bundleIdentifier;
    switch (snippet.scope) {
    case FolderExpansionScope::AllApplications:
        return true;
    case FolderExpansionScope::AllApplicationsWithExeption:
        return !snippet.blockedApplications.contains(identifier);
    case FolderExpansionScope::OnlyTheseApplications:
        return snippet.allowedApplications.contains(identifier);
    case FolderExpansionScope::Disabled:
        return false;
    }
    return true;
}

std::pair<std::optional<MonitorSnippet>, QString>
AbbreviationsMonitor::snippetForTypedText(const QString &text, const QString &fullText, bool withinWord)
{
    if (text.isEmpty())
        return {std::nullopt, text};
    MonitorSnippetStore *store = ServiceRegistry::get<MonitorSnippetStore>();
    if (!store)
        return {std::nullopt, text};
    std::optional<MonitorSnippet> found = store->snippetForAbbreviation(text);
    if (found || !withinWord)
        return {found, text};

    const QList<qsizetype> starts = Characters::starts(fullText);
    const qsizetype count = starts.size();
    const qsizetype limit = std::min(count, kSuffixLimit);
    if (count == 1)
        return {std::nullopt, text};
    for (qsizetype length = 1; length < limit; ++length) {
        const QString suffix = fullText.mid(starts.at(count - length));
        if (std::optional<MonitorSnippet> hit = store->snippetForAbbreviation(suffix))
            return {hit, suffix};
    }
    return {std::nullopt, text};
}

bool AbbreviationsMonitor::capitalizeSentence(const QString &text, const KeyEvent &event)
{
    if (text.isEmpty() || event.keyCode == VirtualKey::deleteKey || !keySettings().beginNewSentences
        || (event.modifierFlags & ModifierFlag::command))
        return false;
    const qsizetype count = m_typedCharacters.size();
    const QString letter = Characters::first(text);
    if (count < 2 || !TextCorrections::endsSentence(m_typedCharacters.at(count - 2).character)
        || !TextCorrections::isWhiteSpace(m_typedCharacters.at(count - 1).character)
        || !TextCorrections::isLowercase(letter) || !m_lastWord)
        return false;
    if (CapitalizationBlackListStore::shared().blackListContains(*m_lastWord))
        return false;

    if (MonitorInserter *inserter = ServiceRegistry::get<MonitorInserter>())
        inserter->replaceTypedText(text, m_typedCharacters.last().character + letter.toUpper());
    wordEndAtAnUnknownPlace();
    return true;
}

bool AbbreviationsMonitor::reduceDoubleCapital(const KeyEvent &event)
{
    if (event.keyCode != VirtualKey::space || !keySettings().correctDoubleCapitals)
        return false;
    const QString reduced = TextCorrections::reducedDoubleCapital(m_potentialAbbreviation);
    if (reduced.isEmpty())
        return false;
    if (MonitorInserter *inserter = ServiceRegistry::get<MonitorInserter>())
        inserter->replaceTypedText(m_potentialAbbreviation, reduced + QLatin1Char(' '));
    wordEndAtAnUnknownPlace();
    return true;
}
