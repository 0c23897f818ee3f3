#pragma once

#include <QString>

// How a text differs from the one expected, in characters, after lining the
// two up along their longest common subsequence: characters of the expected
// text that are not there (missing), characters that were not expected
// (extra), and characters that are there but out of place (misplaced: left
// out of the common part on both sides within kNearby characters of one
// another, as keys typed in the wrong order are, or a blank that came out
// behind the snippet typed after it).
struct TextDifference {
    static constexpr qsizetype kNearby = 32;

    qsizetype missing = 0;
    qsizetype extra = 0;
    qsizetype misplaced = 0;
    // Where the texts part, -1 when they are equal.
    qsizetype firstDifference = -1;

    bool operator==(const TextDifference &) const = default;
};

TextDifference textDifference(const QString &expected, const QString &actual);
