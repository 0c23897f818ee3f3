#include "TextDifference.h"

#include <QStringView>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

// Characters left out of the common subsequence, at their places in the expected text.
struct LeftOut {
    std::map<char16_t, std::vector<qsizetype>> missing;
    std::map<char16_t, std::vector<qsizetype>> extra;
};

// Lines the texts up along a longest common subsequence: a table of its
// lengths, row by row, keeping only one bit a cell (whether dropping the
// expected character keeps the longest), and a walk back through those bits.
LeftOut leftOut(QStringView expected, QStringView actual, qsizetype offset)
{
    const auto n = std::size_t(expected.size());
    const auto m = std::size_t(actual.size());
    const std::size_t width = m + 1;
    std::vector<bool> dropExpected((n + 1) * width, false);
    std::vector<qsizetype> previous(width, 0);
    std::vector<qsizetype> row(width, 0);
    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = 1; j <= m; ++j) {
            if (expected[qsizetype(i - 1)] == actual[qsizetype(j - 1)]) {
                row[j] = previous[j - 1] + 1;
            } else if (previous[j] >= row[j - 1]) {
                row[j] = previous[j];
                dropExpected[i * width + j] = true;
            } else {
                row[j] = row[j - 1];
            }
        }
        std::swap(previous, row);
    }
    LeftOut result;
    std::size_t i = n;
    std::size_t j = m;
    while (i > 0 || j > 0) {
        if (i > 0 && j > 0 && expected[qsizetype(i - 1)] == actual[qsizetype(j - 1)]) {
            --i;
            --j;
        } else if (j == 0 || (i > 0 && dropExpected[i * width + j])) {
            --i;
            result.missing[expected[qsizetype(i)].unicode()].push_back(offset + qsizetype(i));
        } else {
            --j;
            result.extra[actual[qsizetype(j)].unicode()].push_back(offset + qsizetype(i));
        }
    }
    return result;
}

// The most pairs of places (one from each list, both in descending order)
// that lie within `nearby` of one another: the smallest left of either list
// pairs with the other's smallest when near enough, or with nothing at all.
qsizetype nearPairs(std::vector<qsizetype> first, std::vector<qsizetype> second, qsizetype nearby)
{
    std::reverse(first.begin(), first.end());
    std::reverse(second.begin(), second.end());
    qsizetype pairs = 0;
    auto a = first.begin();
    auto b = second.begin();
    while (a != first.end() && b != second.end()) {
        if (std::abs(*a - *b) <= nearby) {
            ++pairs;
            ++a;
            ++b;
        } else if (*a < *b) {
            ++a;
        } else {
            ++b;
        }
    }
    return pairs;
}

} // namespace

TextDifference textDifference(const QString &expected, const QString &actual)
{
    TextDifference difference;
    const qsizetype shorter = std::min(expected.size(), actual.size());
    qsizetype prefix = 0;
    while (prefix < shorter && expected[prefix] == actual[prefix])
        ++prefix;
    if (prefix == expected.size() && prefix == actual.size())
        return difference;
    difference.firstDifference = prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && expected[expected.size() - 1 - suffix] == actual[actual.size() - 1 - suffix])
        ++suffix;

    const LeftOut left = leftOut(QStringView(expected).mid(prefix, expected.size() - prefix - suffix),
                                 QStringView(actual).mid(prefix, actual.size() - prefix - suffix), prefix);
    for (const auto &[character, places] : left.missing) {
        difference.missing += qsizetype(places.size());
        const auto extra = left.extra.find(character);
        if (extra != left.extra.end())
            difference.misplaced += nearPairs(places, extra->second, TextDifference::kNearby);
    }
    for (const auto &[character, places] : left.extra)
        difference.extra += qsizetype(places.size());
    difference.missing -= difference.misplaced;
    difference.extra -= difference.misplaced;
    return difference;
}
