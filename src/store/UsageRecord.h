#pragma once

#include "store/ManagedObject.h"

// The single usage record (entity "User"): what expansions saved.
class UsageRecord : public ManagedObject
{
public:
    static constexpr EntityKind kEntity = EntityKind::User;
    enum Attribute { savedCharsAttribute, savedMinutesAttribute, wordsPerMinuteAttribute };

    UsageRecord();

    qint64 savedChars() const;
    void setSavedChars(qint64 characters);
    // Adds without overflowing: the sum stops at the largest value.
    void addSavedCharacters(qint64 characters);
    double savedMinutes() const;
    void setSavedMinutes(double minutes);
    qint16 wordsPerMinute() const;
    void setWordsPerMinute(qint16 words);

    // "You have saved 5 minutes, 30 seconds of typing with Zorvan Scrivel."
    QString savedTypingSentence(bool useYou) const;
    // "<HSUser: savedMinutes = 1.5 savedChars = 300>"
    QString description() const;

    // The duration in words, with the units the sentence allows for it.
    static QString formattedDuration(double seconds);
};
