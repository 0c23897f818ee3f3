/*
 * Checks that typing in the snippet list's search field filters the list and updates the search
 * setting in memory at each key, while the settings file on disk stays untouched until the typing
 * stops. The fixture builds the test collection before each test. contentsOf reads a file whole
 * and gives an empty array when the file cannot be opened.
 */
#include "LibraryTestSupport.h"
#include "library/SnippetsListView.h"
#include "library/SnippetsTableModel.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

namespace {

class SnippetListSearchTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        makeCollection();
    }

    static QByteArray contentsOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// The search text is a setting that changes with every key: the keys must
// not each wait for the settings file to be written and synced.
TEST_F(SnippetListSearchTest, TheSearchTextIsWrittenOnceTheTypingRests)
{
    UserDefaults &settings = SettingsController::standardDefaults();
    const QString key = QString::fromLatin1(SnippetsListView::kSearchTextKey);
    // Storing some other setting first makes the settings file exist with content. That keeps
    // before from being empty, so the later byte comparison means something.
    settings.setValue(QStringLiteral("SomeOtherSetting"), 1);
    SnippetsListView list(CategorySelection::ofType(CategoryType::AllSnippets));
    auto *search = list.findChild<QLineEdit *>(QStringLiteral("snippetListSearchField"));
    ASSERT_NE(search, nullptr);
    const QByteArray before = contentsOf(settings.filePath());
    ASSERT_FALSE(before.isEmpty());

    QTest::keyClicks(search, QStringLiteral("hello"));

    EXPECT_EQ(list.model()->rowCount(), 1) << "the list follows each key at once";
    EXPECT_EQ(settings.stringValue(key), QStringLiteral("hello")) << "the setting reads back at once";
    // Byte equality with the earlier read shows that none of the five keys reached the file.
    EXPECT_EQ(contentsOf(settings.filePath()), before) << "no key wrote the settings file";
    const auto storedSearch
        = [&] { return QJsonDocument::fromJson(contentsOf(settings.filePath())).object().value(key).toString(); };
    // The file is polled for up to 10000 ms until it holds the typed text, which shows the write
    // does come once the keys stop.
    EXPECT_TRUE(waitUntil([&] { return storedSearch() == QStringLiteral("hello"); }, 10000));
}

} // namespace
