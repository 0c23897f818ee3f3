#pragma once

#include "macros/DateFormatting.h"

#include <QDateTime>

#include <gtest/gtest.h>

// Dates in these tests are formatted for en_US in Berlin, at a fixed "now":
// 2025-01-08 05:02:09 UTC (06:02:09 in Berlin).
class FixedDates
{
public:
    static QDateTime now() { return QDateTime::fromSecsSinceEpoch(1736312529, Qt::UTC); }

    FixedDates(const QByteArray &locale = "en_US", const QByteArray &zone = "Europe/Berlin")
    {
        DateFormatting::setEnvironmentForTesting(locale, zone, &FixedDates::now);
    }
    ~FixedDates() { DateFormatting::resetEnvironmentForTesting(); }
    FixedDates(const FixedDates &) = delete;
    FixedDates &operator=(const FixedDates &) = delete;
};
