#pragma once

#include <QProcess>
#include <QString>

// An xterm window running a shell command, its output logged to a file: a
// program in it (`cat > file`) reads whole lines, as the user's shell does.
class TerminalWindow
{
public:
    ~TerminalWindow();

    // Starts the terminal and waits until the window manager made it active.
    bool start(const QString &command, const QString &logFile);
    // What the terminal shows, read from its log.
    QString shown() const;

private:
    QProcess m_process;
    QString m_logFile;
};

// The text of a file, empty when it can't be read.
QString fileText(const QString &path);
