#pragma once

#include <QString>

// A new upper-case UUID string.
QString newUuidString();
