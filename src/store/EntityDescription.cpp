/*
 * Holds the object model as one static table of entity descriptions and looks entities and
 * attributes up in it, by kind or by name. The table is indexed by EntityKind's integer value, so
 * its rows must stay in the order of that enumeration: Category, App, User, Snippet.
 */
#include "store/EntityDescription.h"

#include <array>

namespace {

using K = AttributeKind;

// Built on the first call and then shared by every lookup; for example, Category's typeAttribute
// is 2 because "type" is third in its row.
const std::array<EntityDescription, kEntityKindCount> &descriptions()
{
    // The order of the attributes is the index that each record class names.
    // Never destroyed: records still read it when a store made before its
    // first use is torn down at the process's exit.
    static const auto *all = new std::array<EntityDescription, kEntityKindCount>{{
        {EntityKind::Category,
         "Category",
         {{"uuid", K::Text},
          {"title", K::Text},
          {"type", K::Integer},
          {"sourceType", K::Integer},
          {"sort", K::Integer},
          {"expansionBehavior", K::Integer},
          {"shortcutKeyCode", K::Integer},
          {"shortcutModifierFlags", K::Integer},
          {"creationDate", K::Date},
          {"modifiedDate", K::Date}},
         {{"allowedApps", "CategoryAllowedApps", EntityKind::App},
          {"blockedApps", "CategoryBlockedApps", EntityKind::App}}},
        {EntityKind::App, "App", {{"bundleID", K::Text}, {"type", K::Integer}, {"name", K::Text}}, {}},
        {EntityKind::User,
         "User",
         {{"savedChars", K::Integer}, {"savedMinutes", K::Real}, {"wordsPerMinute", K::Integer}},
         {}},
        {EntityKind::Snippet,
         "Snippet",
         {{"uuid", K::Text},
          {"title", K::Text},
          {"titleIsCustom", K::Boolean},
          {"abbreviation", K::Text},
          {"formatted", K::Integer},
          {"caseSensitivityType", K::Integer},
          {"executesAsJavaScript", K::Boolean},
          {"useCount", K::Integer},
          {"creationDate", K::Date},
          {"modifiedDate", K::Date},
          {"deletionDate", K::Date},
          {"plainText", K::LongText},
          {"text", K::Blob},
          {"numberOFImagesString", K::Text},
          {"category", K::ToOne, EntityKind::Category}},
         {{"allowedApps", "SnippetAllowedApps", EntityKind::App},
          {"blockedSnippets", "SnippetBlockedSnippets", EntityKind::App}}},
    }};
    return *all;
}

} // namespace

int EntityDescription::attributeIndex(const QString &attributeName) const
{
    // This is a case-sensitive linear scan; the longest list, Snippet's, has fifteen attributes.
    for (size_t i = 0; i < attributes.size(); ++i) {
        if (attributeName == QLatin1String(attributes[i].name))
            return int(i);
    }
    return -1;
}

const EntityDescription &entityDescription(EntityKind kind)
{
    // There is no range check here: kind must be one of the four declared kinds, whose values 0 to
    // 3 are the row positions.
    return descriptions()[size_t(kind)];
}

const EntityDescription *entityDescriptionNamed(const QString &name)
{
    // Names must match exactly; for example, "Snippet" gives the fourth row, and an unknown name
    // gives nullptr.
    for (const EntityDescription &description : descriptions()) {
        if (name == QLatin1String(description.name))
            return &description;
    }
    return nullptr;
}
