// The desktop entries as a desktop reads them after an install under
// ~/.local: the share tool must not become the program that opens the
// user's text and HTML files, and a snippet file opens in the application.
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

class DesktopEntriesTest : public IsolatedTest
{
protected:
    // Runs `program` in a home of its own, where the entries are installed
    // and the programs they start are found.
    QString run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("HOME"), home());
        environment.insert(QStringLiteral("PATH"), home() + QStringLiteral("/.local/bin:/usr/bin:/bin"));
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(30'000)) << program.toStdString();
        const QString output = QString::fromUtf8(process.readAll());
        EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << output.toStdString();
        return output;
    }
    QString home() const { return rootPath() + QStringLiteral("/home"); }
    QString applications() const { return home() + QStringLiteral("/.local/share/applications"); }

    // The entries of resources/ and a stand-in for each program they start.
    void install()
    {
        ASSERT_TRUE(QDir().mkpath(applications()));
        ASSERT_TRUE(QDir().mkpath(home() + QStringLiteral("/.local/bin")));
        const QDir resources(QStringLiteral(ZS_RESOURCES));
        for (const QString &entry : resources.entryList({QStringLiteral("*.desktop")})) {
            ASSERT_TRUE(QFile::copy(resources.filePath(entry), applications() + QLatin1Char('/') + entry))
                << entry.toStdString();
            QFile program(home() + QStringLiteral("/.local/bin/") + entry.chopped(8));
            ASSERT_TRUE(program.open(QIODevice::WriteOnly));
            program.write("#!/bin/sh\n");
            program.close();
            program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
        }
        run(QStringLiteral("update-desktop-database"), {applications()});
    }
};

TEST_F(DesktopEntriesTest, TheShareToolOpensNoTextOrHtmlFile)
{
    install();
    for (const char *type : {"text/plain", "text/html", "text/rtf", "application/rtf"}) {
        const QString answer = run(QStringLiteral("gio"), {QStringLiteral("mime"), QString::fromLatin1(type)});
        EXPECT_FALSE(answer.contains(QLatin1String("zorvan-scrivel"))) << type << ":\n" << answer.toStdString();
    }
    run(QStringLiteral("desktop-file-validate"), {applications() + QStringLiteral("/zorvan-scrivel-share.desktop")});
}

TEST_F(DesktopEntriesTest, ASnippetFileOpensInTheApplication)
{
    install();
    const QString answer = run(QStringLiteral("gio"),
                               {QStringLiteral("mime"),
                                QStringLiteral("application/x-com.halvorn-software.zorvan-scrivel.zorvanscrivel")});
    EXPECT_TRUE(answer.startsWith(QStringLiteral("Default application for")) &&
                answer.section(QLatin1Char('\n'), 0, 0).endsWith(QStringLiteral(": zorvan-scrivel.desktop")))
        << answer.toStdString();
    run(QStringLiteral("desktop-file-validate"), {applications() + QStringLiteral("/zorvan-scrivel-preview.desktop")});
}

} // namespace
