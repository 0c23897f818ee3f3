#pragma once

#include "store/CategoryType.h"
#include "store/EnumCases.h"
#include "store/ManagedObject.h"

#include <QSet>

#include <optional>

class ListedApp;
class Snippet;
class ManagedObjectContext;

// A folder's expansion scope: in which applications its snippets expand.
enum class ExpansionBehavior {
    AllApplications = 0,
    AllApplicationsWithExeption = 10,
    OnlyTheseApplications = 20,
    Disabled = 30,
};
template <> struct EnumCases<ExpansionBehavior> {
    static constexpr std::array all{ExpansionBehavior::AllApplications, ExpansionBehavior::AllApplicationsWithExeption,
                                    ExpansionBehavior::OnlyTheseApplications, ExpansionBehavior::Disabled};
};
QString title(ExpansionBehavior behavior);

// The sidebar section of a folder.
enum class SourceType { General = 0, Folders = 10, Public = 20 };
template <> struct EnumCases<SourceType> {
    static constexpr std::array all{SourceType::General, SourceType::Folders, SourceType::Public};
};
QString title(SourceType source);

// A folder's keyboard shortcut as a virtual key code and modifier
// bits (platform/VirtualKeyCodes.h).
struct FolderShortcut {
    qint64 keyCode = 0;
    quint64 modifierFlags = 0;
    bool operator==(const FolderShortcut &) const = default;
};

// A folder (entity "Category"), or a row of a built-in category that older
// data may hold: title, section, order, expansion scope with its
// applications, shortcut, and a cached count of its snippets.
class Category : public ManagedObject
{
public:
    static constexpr EntityKind kEntity = EntityKind::Category;
    enum Attribute {
        uuidAttribute,
        titleAttribute,
        typeAttribute,
        sourceTypeAttribute,
        sortAttribute,
        expansionBehaviorAttribute,
        shortcutKeyCodeAttribute,
        shortcutModifierFlagsAttribute,
        creationDateAttribute,
        modifiedDateAttribute,
    };
    enum Relation { allowedAppsRelation, blockedAppsRelation };

    Category();

    QString uuid() const;
    // Folders and Examples: the stored title or "Untitled"; built-in rows: their category's title.
    QString title();
    QString storedTitle() const;
    void setTitle(const QString &title);

    // A missing code is repaired to Folder (stored, not touched). An unknown code reads as Folder.
    CategoryType type();
    void setType(CategoryType type);
    SourceType sourceType() const;
    void setSourceTypePrimitive(SourceType source);
    QString sourceName() const;
    qint64 sort() const;
    void setSort(qint64 sort);
    ExpansionBehavior expansionBehavior() const;
    void setExpansionBehavior(ExpansionBehavior behavior);

    std::optional<qint64> shortcutKeyCode() const;
    void setShortcutKeyCode(std::optional<qint64> keyCode);
    std::optional<quint64> shortcutModifierFlags() const;
    void setShortcutModifierFlags(std::optional<quint64> flags);
    std::optional<FolderShortcut> shortcutValue();
    void setShortcutValue(const std::optional<FolderShortcut> &shortcut);

    QDateTime creationDate() const;
    void setCreationDate(const QDateTime &date);
    QDateTime modifiedDate() const;
    void setModifiedDate(const QDateTime &date);

    // The folder's snippets, the trashed ones included (the inverse of the snippet's folder).
    QList<Snippet *> snippets() const;
    void setSnippets(const QList<Snippet *> &snippets);

    QList<ListedApp *> allowedApps() const;
    void setAllowedApps(const QList<ListedApp *> &apps);
    QList<ListedApp *> blockedApps() const;
    void setBlockedApps(const QList<ListedApp *> &apps);

    // The cached number of snippets; none until counted.
    std::optional<int> numberOfSnippets() const { return m_numberOfSnippets; }
    void setNumberOfSnippets(std::optional<int> count) { m_numberOfSnippets = count; }

    // Whether snippets of `folder` (none: no folder) may expand in / are blocked in an application.
    static bool allowsApp(Category *folder, const QString &bundleIdentifier);
    static bool blocksApp(Category *folder, const QString &bundleIdentifier);

    // Section, then place, then type.
    static bool sortsBefore(Category *a, Category *b);
    // Every folder of the Folders section and the All Snippets row, in folder order.
    static QList<Category *> fetchImportTargets(ManagedObjectContext *context);

    // Kept up to date by the snippets.
    void snippetJoined(Snippet *snippet);
    void snippetLeft(Snippet *snippet);

protected:
    void awakeFromInsert() override;

private:
    void storeShortcutNumber(int attribute, std::optional<qint64> value);

    // The folder's snippets in the order they joined, and the same as a set.
    QList<Snippet *> m_snippets;
    QSet<const Snippet *> m_members;
    std::optional<FolderShortcut> m_shortcutValue;
    std::optional<int> m_numberOfSnippets;
};
