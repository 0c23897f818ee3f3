/*
 * Checks that Characters::last returns the final character as the user sees it: a plain letter,
 * nothing for an empty string, a letter with its combining accent, and an emoji built from several
 * code points joined by zero-width joiners.
 */
#include "platform/Characters.h"

#include <gtest/gtest.h>

namespace {

TEST(CharactersTest, LastIsTheLastCharacterAsTheUserSeesIt)
{
    struct Case {
        QString text;
        std::optional<QString> last;
    };
    const QList<Case> cases{
        {QStringLiteral("ab"), QStringLiteral("b")},
        {QString(), std::nullopt},
        {QStringLiteral("cafe\u0301"), QStringLiteral("e\u0301")},
        // A family emoji: several code points joined into one character.
        {QStringLiteral("hi \U0001F468\u200D\U0001F469\u200D\U0001F467"),
         QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Characters::last(c.text), c.last) << c.text.toStdString();
}

} // namespace
