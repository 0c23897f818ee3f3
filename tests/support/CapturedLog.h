#pragma once

#include "platform/Log.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryFile>

#include <unistd.h>

#include <algorithm>
#include <cstdio>

// What the process logs while it lives: standard error, where every log line
// goes, is sent to a file and given back at the end. Debug mode is off unless
// asked for, and off again afterwards.
class CapturedLog
{
public:
    explicit CapturedLog(bool debugMode = false)
        : m_savedStderr(::dup(STDERR_FILENO))
    {
        m_file.open();
        std::fflush(stderr);
        ::dup2(m_file.handle(), STDERR_FILENO);
        Log::setDebugMode(debugMode);
    }
    ~CapturedLog()
    {
        Log::setDebugMode(false);
        std::fflush(stderr);
        ::dup2(m_savedStderr, STDERR_FILENO);
        ::close(m_savedStderr);
    }
    CapturedLog(const CapturedLog &) = delete;
    CapturedLog &operator=(const CapturedLog &) = delete;

    QString text()
    {
        std::fflush(stderr);
        QFile file(m_file.fileName());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The lines that hold any of `privateWords`.
    QStringList linesHolding(const QStringList &privateWords)
    {
        QStringList found;
        const QStringList lines = text().split(u'\n');
        for (const QString &line : lines) {
            if (std::any_of(privateWords.begin(), privateWords.end(),
                            [&line](const QString &word) { return line.contains(word); }))
                found << line;
        }
        return found;
    }

private:
    QTemporaryFile m_file;
    int m_savedStderr;
};
