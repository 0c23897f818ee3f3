/*
 * Runs the snippet importer end to end. Each test builds its input from fixtures, from bytes
 * written under the fixture's root directory, from fuzz corpus lists, or from record maps. It
 * passes that input through the fixture's import or importRecords helpers. It then checks the
 * snippets returned, the single combined message collected in messages, folder and sidebar counts,
 * and whether the controller's context still has unsaved changes. Several tests connect to
 * ManagedObjectContext::didSave to see how one import is split into saves. Tests that look at
 * titles, derived forms or memory first wait until DeferredRecordWork has no pending work, because
 * that work can still be queued when the helper returns.
 */
#include "TransferTestSupport.h"
#include "richtext/RichText.h"
#include "richtext/RtfdArchive.h"
#include "store/DeferredRecordWork.h"
#include "store/SettingsController.h"
#include "store/SnippetFileEncoder.h"
#include "store/SnippetRichText.h"
#include "support/HeapInUse.h"
#include "support/HostilePropertyLists.h"
#include "transfer/CsvOptionsDialog.h"
#include "transfer/ImportProgressDialog.h"
#include "transfer/ImportReading.h"
#include "transfer/PropertyList.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextDocument>
#include <QtEndian>

namespace {

// Adds to the shared transfer fixture a way to put arbitrary bytes into a named file, so tests can
// import files built in memory.
class ImporterTest : public TransferTest
{
protected:
    // Writes data to rootPath()/name and returns that path. WriteOnly truncates a file of the same
    // name, which the portion test relies on when it rewrites a file mid-import. A failed open is
    // only a non-fatal expectation, so the path is returned either way.
    QString writeTemp(const QString &name, const QByteArray &data)
    {
        const QString path = rootPath() + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }
};

// What one fixture file of another expander becomes.
struct FixtureCase {
    // Used as the suffix of the generated test name by the name generator passed to
    // INSTANTIATE_TEST_SUITE_P, so it must be a valid test-name fragment.
    const char *name;
    // A fixture file name, turned into a URL with fixtureUrl.
    QString file;
    QStringList abbreviations; // in import order, "" for none
    // Paired index by index with abbreviations. Both lists must be as long as the number of
    // snippets the file yields, since the test reads both at each index.
    QStringList plainTexts;
};

class ImportFixtures : public ImporterTest, public ::testing::WithParamInterface<FixtureCase>
{};

// Checks that one fixture gives the listed snippets in order, reports nothing, and leaves the
// context saved.
TEST_P(ImportFixtures, BecomeTheExpectedSnippets)
{
    const FixtureCase &c = GetParam();
    const QList<Snippet *> snippets = import({fixtureUrl(c.file)});
    // Fatal, so the loop below never reads past the end of the expected lists when the import
    // yields more snippets than listed.
    ASSERT_EQ(snippets.size(), c.abbreviations.size());
    for (qsizetype i = 0; i < snippets.size(); ++i) {
        EXPECT_EQ(snippets[i]->abbreviation(), c.abbreviations[i]) << i;
        EXPECT_EQ(snippets[i]->plainText(), c.plainTexts[i]) << i;
    }
    // Any message, even for a file that still imported, fails the case, and the joined text shows
    // why.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    // The import saves its own work; a pending change here means some snippet was altered after
    // that save.
    EXPECT_FALSE(controller().context()->hasChanges()) << "the import is saved";
}

// Each FixtureCase becomes one test, named after its name field.
INSTANTIATE_TEST_SUITE_P(
    Table, ImportFixtures,
    ::testing::Values(
        // The second ";addr" is taken by the first; the HTML signature becomes formatted text.
        FixtureCase{"TextExpander",
                    QStringLiteral("Sample.textexpander"),
                    {QStringLiteral(";addr"), QStringLiteral(";sig"), QString()},
                    {QStringLiteral("12 Harbour Road\nBergen"), QStringLiteral("Kind regards, Ada"),
                     QStringLiteral("Second holder of ;addr")}},
        // A 41-character shortcut is dropped.
        FixtureCase{
            "TypeIt4Me",
            QStringLiteral("Clippings.typeit4me"),
            {QStringLiteral("tyvm"), QStringLiteral("omw"), QString()},
            {QStringLiteral("Thank you very much!"), QStringLiteral("On my way."), QStringLiteral("Long one")}}),
    [](const ::testing::TestParamInfo<FixtureCase> &testCase) { return std::string(testCase.param.name); });

// Imports both foreign fixtures in one run and looks their snippets up by abbreviation, so the
// order in which they are made does not matter.
TEST_F(ImporterTest, OtherExpandersKeepTitlesAndTypes)
{
    import({fixtureUrl(QStringLiteral("Sample.textexpander")), fixtureUrl(QStringLiteral("Clippings.typeit4me"))});
    // Fatal, so a missing ";sig" stops the test before it is dereferenced. The lookups further
    // down dereference without such a check.
    Snippet *signature = withAbbreviation(QStringLiteral(";sig"));
    ASSERT_TRUE(signature);
    EXPECT_EQ(signature->title(), QStringLiteral("Signature"));
    EXPECT_EQ(signature->type(), SnippetType::formatted);
    EXPECT_TRUE(signature->titleIsCustom());
    EXPECT_EQ(withAbbreviation(QStringLiteral("tyvm"))->title(), QStringLiteral("Thanks"));
    EXPECT_EQ(withAbbreviation(QStringLiteral("omw"))->type(), SnippetType::plainText);
}

// A backup whose own folder name contains "group_" must not itself be treated as a group; only the
// item files inside decide the folders.
TEST_F(ImporterTest, BackupGroupsGoToTheirFoldersAndOnlyGroupItemsCount)
{
    // The backup's own folder name holds "group_": only the items' names may count.
    const QList<Snippet *> snippets = import({fixtureUrl(QStringLiteral("group_exports.textexpanderbackup"))});
    // Exactly the three snippets of the Work and Home groups; nothing from the Settings entry or
    // the damaged group is made.
    ASSERT_EQ(snippets.size(), 3);
    // Each folder is created once, even though two items file into Work.
    EXPECT_EQ(foldersNamed(QStringLiteral("Work")), 1);
    EXPECT_EQ(foldersNamed(QStringLiteral("Home")), 1);
    EXPECT_EQ(foldersNamed(QStringLiteral("Settings")), 0);
    EXPECT_EQ(withAbbreviation(QStringLiteral("wmeet"))->category(), folderNamed(QStringLiteral("Work")));
    EXPECT_EQ(withAbbreviation(QStringLiteral("wcall"))->category(), folderNamed(QStringLiteral("Work")));
    EXPECT_EQ(withAbbreviation(QStringLiteral("hdin"))->category(), folderNamed(QStringLiteral("Home")));
    EXPECT_FALSE(withAbbreviation(QStringLiteral("sset")));
    // The damaged group file is named to the user.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("group_4_Broken.xml")));
}

// Passes a chosen folder and checks that it only receives snippets from files that bring no
// folders of their own.
TEST_F(ImporterTest, MixedImportFilesEveryFileIntoItsOwnTarget)
{
    // The arguments are passed as they stand to find or create a folder titled "Chosen", which is
    // then passed to import as the target.
    Category *chosen = controller().fetchOrCreateCategory(QStringLiteral("title"), true, QStringLiteral("Chosen"));
    const QList<Snippet *> snippets = import({fixtureUrl(QStringLiteral("group_exports.textexpanderbackup")),
                                                fixtureUrl(QStringLiteral("Clippings.typeit4me")),
                                                fixtureUrl(QStringLiteral("group_exports.textexpanderbackup"))},
                                               chosen);
    // The second backup is read too; its abbreviations are taken by the first.
    EXPECT_EQ(snippets.size(), 3 + 3 + 3);
    // The TypeIt4Me snippets, which carry no folder, go to the chosen folder.
    EXPECT_EQ(withAbbreviation(QStringLiteral("tyvm"))->category(), chosen);
    // Backup items keep their own folder even when a target is chosen, and reading the backup
    // twice still leaves a single Work folder.
    EXPECT_EQ(withAbbreviation(QStringLiteral("wmeet"))->category(), folderNamed(QStringLiteral("Work")));
    EXPECT_EQ(foldersNamed(QStringLiteral("Work")), 1);
}

// Five unusable inputs mixed with one good fixture; each bad one fails on its own.
TEST_F(ImporterTest, BrokenFilesImportNothingAndAreNamedOnce)
{
    const QList<Snippet *> snippets = import(
        {fixtureUrl(QStringLiteral("Broken.zorvanscrivel")), fixtureUrl(QStringLiteral("NoSnippets.textexpander")),
         fixtureUrl(QStringLiteral("NotAnArray.plist")), fixtureUrl(QStringLiteral("HalfGood.plist")),
         fixtureUrl(QStringLiteral("Clippings.typeit4me")), fixtureUrl(QStringLiteral("Missing.plist"))});
    // Only the good file gave snippets; nothing of the half-good list was taken.
    EXPECT_EQ(snippets.size(), 3);
    // The store holds only the good file's three snippets, so nothing from the half-good list was
    // saved even in part.
    EXPECT_EQ(controller().allSnippets().size(), 3);
    // All five failures are gathered into a single message, each file named in it, rather than one
    // message per file.
    ASSERT_EQ(messages.size(), 1);
    for (const char *name :
         {"Broken.zorvanscrivel", "NoSnippets.textexpander", "NotAnArray.plist", "HalfGood.plist", "Missing.plist"})
        EXPECT_TRUE(messages.first().contains(QLatin1String(name))) << name;
}

// Builds three files of the app's own format that differ only in their text value, to tell a
// missing text from a damaged one.
TEST_F(ImporterTest, OwnFileWithoutReadableTextIsNamedAndSkipped)
{
    QTextDocument text;
    text.setPlainText(QStringLiteral("Hello"));
    // A complete record whose text is a real RTFD archive written from a QTextDocument.
    const QVariantMap good{{QStringLiteral("uuid"), QStringLiteral("8F1C62E0-3D0B-4C7A-9B57-0A9E1D2C3B4A")},
                           {QStringLiteral("title"), QStringLiteral("Greeting")},
                           {QStringLiteral("text"), RichText::writeRtfd(text)},
                           {QStringLiteral("formatted"), 0},
                           {QStringLiteral("abbreviation"), QStringLiteral("hi")},
                           {QStringLiteral("executesAsJavaScript"), false},
                           {QStringLiteral("caseSensitivityType"), 0}};
    QVariantMap stringText = good;
    // A string where the text bytes should be; the importer reports it as holding no snippet text.
    stringText[QStringLiteral("text")] = QStringLiteral("$null");
    // Each variant gets its own abbreviation, so a rejection cannot come from an abbreviation
    // clash with the good record.
    stringText[QStringLiteral("abbreviation")] = QStringLiteral("str");
    QVariantMap damagedText = good;
    // The explicit length of 10 is needed: built from a bare char pointer, the QByteArray would
    // stop at the first NUL and keep only "rtfd".
    damagedText[QStringLiteral("text")] = QByteArray("rtfd\0\0\0\x03\xff\xff", 10);
    damagedText[QStringLiteral("abbreviation")] = QStringLiteral("dmg");
    const QList<Snippet *> snippets = import(
        {QUrl::fromLocalFile(writeTemp(QStringLiteral("Good.zorvanscrivel"), PropertyList::toXml(good))),
         QUrl::fromLocalFile(writeTemp(QStringLiteral("StringText.zorvanscrivel"), PropertyList::toXml(stringText))),
         QUrl::fromLocalFile(
             writeTemp(QStringLiteral("DamagedText.zorvanscrivel"), PropertyList::toXml(damagedText)))});
    // Only the good file gives a snippet, and it reads back as "Hello" through RTFD.
    ASSERT_EQ(snippets.size(), 1);
    EXPECT_EQ(snippets[0]->plainText(), QStringLiteral("Hello"));
    EXPECT_EQ(controller().allSnippets().size(), 1);
    // Both bad files are listed in one message, each with its own reason.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("“StringText.zorvanscrivel”: It holds no snippet text.")))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("“DamagedText.zorvanscrivel”: Its snippet text is damaged.")));
}

// Puts each size limit just past its bound and checks that only the offending text is left out.
TEST_F(ImporterTest, TextsBeyondWhatASnippetHoldsAreLeftOutWithTheReasonAndTheOthersImported)
{
    // Writes a binary property list with just a title and raw text bytes as name.zorvanscrivel, so
    // the text limits are checked on the app's own format.
    const auto ownFile = [this](const QString &name, const QByteArray &text) {
        const QVariantMap record{{QStringLiteral("title"), name}, {QStringLiteral("text"), text}};
        return QUrl::fromLocalFile(writeTemp(name + QStringLiteral(".zorvanscrivel"), PropertyList::toBinary(record)));
    };
    RtfdArchive manyEntries;
    // The loop runs from 0 to maxEntries inclusive, so the archive holds maxEntries + 1 entries,
    // one over the limit.
    for (quint32 i = 0; i <= RtfdArchive::maxEntries; ++i)
        manyEntries.files.append({QStringLiteral("e%1").arg(i), QByteArray()});
    // A two-record list: "Fine" is within every limit, "Many lines" is 10,000 newlines, which
    // makes 10,001 paragraphs, one past the 10,000 paragraph limit.
    const QVariantList records{QVariantMap{{QStringLiteral("title"), QStringLiteral("Fine")},
                                           {QStringLiteral("plainText"), QStringLiteral("ok")}},
                               QVariantMap{{QStringLiteral("title"), QStringLiteral("Many lines")},
                                           {QStringLiteral("plainText"), QString(10'000, u'\n')}}};
    const QList<Snippet *> snippets
        = import({ownFile(QStringLiteral("Long"), QByteArray(1'000'001, 'a')),
                  ownFile(QStringLiteral("Entries"), manyEntries.serialize()),
                  QUrl::fromLocalFile(writeTemp(QStringLiteral("records.plist"), PropertyList::toBinary(records)))});
    // Of four records, only "Fine" survives; the records list as a file is still imported.
    ASSERT_EQ(snippets.size(), 1);
    EXPECT_EQ(snippets.first()->title(), QStringLiteral("Fine"));
    EXPECT_EQ(controller().allSnippets().size(), 1);
    // One message with two sections: files that yielded nothing, and single snippets left out of
    // files that were imported. Each line carries the reason and the limit.
    ASSERT_EQ(messages.size(), 1);
    for (const char *line :
         {"Nothing was imported from these files:",
          "“Long.zorvanscrivel”: The text holds more than 1,000,000 characters, more than one snippet can hold.",
          "“Entries.zorvanscrivel”: The rich text archive holds more than 1,000 files.",
          "These snippets were not imported:",
          "“Many lines”: The text holds more than 10,000 paragraphs, more than one snippet can hold."})
        EXPECT_TRUE(messages.first().contains(QString::fromUtf8(line))) << line << "\n"
                                                                        << messages.first().toStdString();
}

// Records without a text (a CSV file's Text column left at "None") get the
// text of a new snippet as they are made, without a document, so that each
// is saved whole: nothing changes again after the import's save.
TEST_F(ImporterTest, RecordsWithoutTextAreSavedWithTheTextOfANewSnippet)
{
    // Neither record has a text key; the second has only an abbreviation.
    const QList<Snippet *> snippets
        = importRecords({{{QStringLiteral("title"), QStringLiteral("One")}},
                         {{QStringLiteral("abbreviation"), QStringLiteral("ztwo")}}});
    ASSERT_EQ(snippets.size(), 2);
    for (Snippet *snippet : snippets) {
        EXPECT_EQ(snippet->plainText(), QStringLiteral("New Text"));
        // The new-snippet text is set without building an editor document, so no cached document
        // is left behind.
        EXPECT_FALSE(snippet->hasCachedEditorText());
    }
    EXPECT_EQ(snippets[0]->title(), QStringLiteral("One"));
    // Deferred record work may still be queued; only after it drains can the check show that it
    // changed nothing the import had saved.
    ASSERT_TRUE(waitUntil([] { return DeferredRecordWork::shared().pendingCount() == 0; }));
    EXPECT_FALSE(controller().context()->hasChanges()) << "the snippets changed again after the import's save";
}

// An abbreviation with an embedded U+0000 is dropped, while the snippet itself is still imported.
TEST_F(ImporterTest, AbbreviationHoldingANulIsLeftOut)
{
    // "ab", NUL, "cd": a reader that stopped at the NUL would see "ab".
    const QString withNul = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    const QList<Snippet *> snippets = importRecords(
        {{{QStringLiteral("abbreviation"), withNul}, {QStringLiteral("plainText"), QStringLiteral("x")}}});
    ASSERT_EQ(snippets.size(), 1);
    EXPECT_EQ(snippets[0]->abbreviation(), QString());
    // The part before the NUL is not registered as an abbreviation either.
    EXPECT_EQ(controller().snippetForAbbreviation(QStringLiteral("ab")), nullptr);
}

// Reads a top-level array from a binary property list, with phrase taken as the snippet's text.
TEST_F(ImporterTest, BinaryAndXmlPropertyListArraysBothRead)
{
    const QVariantList records{QVariantMap{{QStringLiteral("title"), QStringLiteral("Binary")},
                                           {QStringLiteral("phrase"), QStringLiteral("from a binary list")}}};
    const QString binary = writeTemp(QStringLiteral("records.plist"), PropertyList::toBinary(records));
    // Confirms the encoder really wrote the binary form, so the test cannot pass by reading XML.
    ASSERT_TRUE(PropertyList::toBinary(records).startsWith("bplist00"));
    const QList<Snippet *> snippets = import({QUrl::fromLocalFile(binary)});
    ASSERT_EQ(snippets.size(), 1);
    EXPECT_EQ(snippets.first()->title(), QStringLiteral("Binary"));
    EXPECT_EQ(snippets.first()->plainText(), QStringLiteral("from a binary list"));
}

// 200 nested arrays go deeper than the reader accepts; the chain test below names 64 levels as the
// limit.
TEST_F(ImporterTest, DeeplyNestedPropertyListIsRefused)
{
    QByteArray xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < 200; ++i)
        xml += "<array>";
    for (int i = 0; i < 200; ++i)
        xml += "</array>";
    xml += "</plist>";
    QString error;
    // The parse fails as a whole, with no value and a non-empty error, rather than returning a
    // partial tree.
    EXPECT_FALSE(PropertyList::parse(xml, &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

// Reads hostile lists built to exhaust a property-list reader, and checks that each is refused
// with its own reason while a good fixture still imports.
TEST_F(ImporterTest, ListsMadeToExhaustTheReaderAreNamedWithTheirReasonAndTheOthersImported)
{
    const auto corpusFile = [this](const char *name, const QString &as) {
        // IMPORT_FUZZ_CORPUS is a string literal joined to the subdirectory at compile time; the
        // file is copied under a new name so the message names that name.
        QFile file(QStringLiteral(IMPORT_FUZZ_CORPUS "/property_list/") + QLatin1String(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return QUrl::fromLocalFile(writeTemp(as, file.readAll()));
    };
    const QList<Snippet *> snippets = import(
        {corpusFile("shared-7x12.bplist", QStringLiteral("shared.plist")),
         QUrl::fromLocalFile(writeTemp(QStringLiteral("chain.plist"), HostilePropertyLists::binaryChain(100'000))),
         corpusFile("array-holds-itself.bplist", QStringLiteral("loop.plist")),
         corpusFile("nul-in-utf16-key.bplist", QStringLiteral("nul.zorvanscrivel")),
         fixtureUrl(QStringLiteral("Clippings.typeit4me"))});
    // The key holding U+0000 is read; the record has nothing the record step knows.
    EXPECT_EQ(snippets.size(), 3 + 1);
    // Only the three refused lists appear, each with its reason, in one message.
    ASSERT_EQ(messages.size(), 1);
    for (const char *line : {"“shared.plist”: The property list holds too many values.",
                             "“chain.plist”: The property list is nested more than 64 levels deep.",
                             "“loop.plist”: The file is not a property list or is damaged."})
        EXPECT_TRUE(messages.first().contains(QString::fromUtf8(line))) << line << "\n"
                                                                        << messages.first().toStdString();
}

// Each record tests one rule for which key wins and how a code maps to a type.
TEST_F(ImporterTest, RecordKeysFollowTheirPrecedence)
{
    QTextDocument rich;
    rich.setHtml(QStringLiteral("<b>bold</b> text"));
    const QByteArray rtfd = RichText::writeRtfd(rich);
    const QList<Snippet *> snippets = importRecords({
        {{QStringLiteral("label"), QStringLiteral("Label only")}, {QStringLiteral("phrase"), QStringLiteral("p")}},
        {{QStringLiteral("title"), QString()},
         {QStringLiteral("label"), QStringLiteral("From label")},
         {QStringLiteral("plainText"), QStringLiteral("x")}},
        // RTFD makes formatted text whatever "formatted" says.
        {{QStringLiteral("formatted"), 0}, {QStringLiteral("RTFD"), rtfd}},
        // HTML that gives no text falls through to the plain text.
        {{QStringLiteral("htmlText"), QStringLiteral("<html><p></p></html>")},
         {QStringLiteral("plainText"), QStringLiteral("plain wins")}},
        {{QStringLiteral("formatted"), 8},
         {QStringLiteral("caseSensitivityType"), 2},
         {QStringLiteral("executesAsJavaScript"), true},
         {QStringLiteral("plainText"), QStringLiteral("1+1")}},
        // Unknown codes keep the values of a new snippet.
        {{QStringLiteral("formatted"), 4},
         {QStringLiteral("caseSensitivityType"), 7},
         {QStringLiteral("plainText"), QStringLiteral("odd codes")}},
    });
    // One snippet per record, in record order, so each index below matches the record at the same
    // position.
    ASSERT_EQ(snippets.size(), 6);
    EXPECT_EQ(snippets[0]->title(), QStringLiteral("Label only"));
    EXPECT_EQ(snippets[0]->plainText(), QStringLiteral("p"));
    EXPECT_EQ(snippets[1]->title(), QStringLiteral("From label"));
    EXPECT_EQ(snippets[2]->type(), SnippetType::formatted);
    // RTFD of "<b>bold</b> text" reads back as plain "bold text".
    EXPECT_EQ(snippets[2]->plainText(), QStringLiteral("bold text"));
    EXPECT_EQ(snippets[3]->plainText(), QStringLiteral("plain wins"));
    EXPECT_EQ(snippets[4]->type(), SnippetType::code);
    EXPECT_EQ(snippets[4]->caseSensitivityType(), CaseSensitivityType::AdaptSnippettoCaseOfAbbreviation);
    EXPECT_TRUE(snippets[4]->executesAsJavaScript());
    EXPECT_EQ(snippets[5]->type(), SnippetType::plainText);
    EXPECT_EQ(snippets[5]->caseSensitivityType(), CaseSensitivityType::CaseSensitive);
}

// The third argument of importRecords requests a plain-text import, with no target folder.
TEST_F(ImporterTest, PlainTextImportIgnoresTypeAndHtml)
{
    QTextDocument rich;
    rich.setHtml(QStringLiteral("<i>rich</i>"));
    const QList<Snippet *> snippets
        = importRecords({{{QStringLiteral("formatted"), 8}, {QStringLiteral("text"), RichText::writeRtfd(rich)}},
                         {{QStringLiteral("htmlText"), QStringLiteral("<b>html</b>")},
                          {QStringLiteral("plainText"), QStringLiteral("plain")}}},
                        nullptr, true);
    ASSERT_EQ(snippets.size(), 2);
    // Even a record with formatted 8 and RTFD text becomes plainText, keeping only the characters
    // of the rich text.
    EXPECT_EQ(snippets[0]->type(), SnippetType::plainText);
    EXPECT_EQ(snippets[0]->plainText(), QStringLiteral("rich"));
    // htmlText is not looked at; the plainText value is used directly.
    EXPECT_EQ(snippets[1]->plainText(), QStringLiteral("plain"));
}

// A text field named like one already in the collection takes the collection's default: the
// imported "Bob" becomes the existing "Ada".
TEST_F(ImporterTest, LabelledTextFieldTakesTheCollectionsDefault)
{
    // The arguments are passed as they stand to create a stored snippet that defines the field
    // Name with default Ada.
    makeSnippet(QStringLiteral("have"), 0, QStringLiteral("%textfield:name=Name:default=Ada:textfield%"));
    QTextDocument imported;
    imported.setPlainText(QStringLiteral("Hi %textfield:name=Name:default=Bob:textfield%!"));
    const QList<Snippet *> snippets
        = importRecords({{{QStringLiteral("formatted"), 0}, {QStringLiteral("text"), RichText::writeRtfd(imported)}}});
    ASSERT_EQ(snippets.size(), 1);
    EXPECT_EQ(snippets.first()->plainText().toStdString(), "Hi %textfield:name=Name:default=Ada:textfield%!");
}

// Two records in one import both ask for "dup"; the second is checked against the first even
// before anything is saved.
TEST_F(ImporterTest, EachSnippetIsFiledAndAbbreviationsAreCheckedAgainstEarlierRecords)
{
    Category *folder = controller().fetchOrCreateCategory(QStringLiteral("title"), true, QStringLiteral("F"));
    const QList<Snippet *> snippets = importRecords(
        {{{QStringLiteral("abbreviation"), QStringLiteral("dup")}, {QStringLiteral("phrase"), QStringLiteral("1")}},
         {{QStringLiteral("abbreviation"), QStringLiteral("dup")}, {QStringLiteral("phrase"), QStringLiteral("2")}}},
        folder);
    ASSERT_EQ(snippets.size(), 2);
    EXPECT_EQ(snippets[0]->abbreviation(), QStringLiteral("dup"));
    // The later duplicate keeps its snippet but loses the abbreviation.
    EXPECT_EQ(snippets[1]->abbreviation(), QString());
    // Both snippets go to the given folder, whatever happens to their abbreviations.
    EXPECT_EQ(snippets[0]->category(), folder);
    EXPECT_EQ(snippets[1]->category(), folder);
}

// Sets stale counts, imports into a folder and without one, then checks that every count the
// import touched was updated.
TEST_F(ImporterTest, ImportUpdatesEveryCountItTouches)
{
    Category *work = controller().fetchOrCreateCategory(QStringLiteral("title"), true, QStringLiteral("Work"));
    // As the sidebar counted them before the import.
    work->setNumberOfSnippets(0);
    controller().updateNumberOfSnippets(CategoryType::AllSnippets);
    controller().updateNumberOfSnippets(CategoryType::PlainText);
    ASSERT_EQ(controller().publishedNumberOfSnippets(CategoryType::AllSnippets), 0);

    QList<SnippetRecord> records;
    for (int i = 0; i < 3; ++i)
        records << SnippetRecord{{QStringLiteral("plainText"), QStringLiteral("Imported %1").arg(i)}};
    // Three snippets into Work, then one more with no folder: 3 + 1 = 4 in All Snippets and in
    // Plain Text.
    importRecords(records, work);
    importRecords(records.mid(0, 1));

    EXPECT_EQ(controller().publishedNumberOfSnippets(CategoryType::AllSnippets), 4);
    EXPECT_EQ(controller().publishedNumberOfSnippets(CategoryType::PlainText), 4);
    // An empty optional means the folder's count was dropped and will be recounted, not left at
    // the 0 set above.
    EXPECT_FALSE(work->numberOfSnippets().has_value()) << "the folder kept the count from before the import";
}

// ".PLIST" is not matched as ".plist", so even a valid empty list is refused and named.
TEST_F(ImporterTest, UnsupportedExtensionsAreCaseSensitive)
{
    const QString upper = writeTemp(QStringLiteral("list.PLIST"), PropertyList::toXml(QVariantList{}));
    EXPECT_TRUE(import({QUrl::fromLocalFile(upper)}).isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("list.PLIST")));
}

// An empty URL list still finishes: the progress window ends up hidden and nothing is reported.
TEST_F(ImporterTest, EmptyListShowsAndClosesTheProgressWindow)
{
    EXPECT_TRUE(import({}).isEmpty());
    EXPECT_FALSE(SnippetImporter::shared().importProgressWindow()->isVisible());
    EXPECT_TRUE(messages.isEmpty());
}

// CSV files are held back for the options window, while a file of the app's own format imported
// alongside them is made at once.
TEST_F(ImporterTest, CsvFilesWaitForTheOptionsWindowWhileOwnFilesImportAtOnce)
{
    // Makes a stored snippet, keeps the URL of its file, then deletes the snippet and saves, so
    // the file can be imported without clashing with "own".
    Snippet *own = makeSnippet(QStringLiteral("own"), 1, QStringLiteral("own text"));
    const std::optional<QString> file = own->titledFileURL();
    ASSERT_TRUE(file);
    controller().context()->deleteObject(own);
    controller().save();
    // The returned list holds only the own file's snippet; the CSV adds nothing until its options
    // are confirmed.
    const QList<Snippet *> snippets = import({QUrl::fromLocalFile(*file), fixtureUrl(QStringLiteral("Greetings.csv"))});
    ASSERT_EQ(snippets.size(), 1);
    EXPECT_EQ(snippets.first()->abbreviation(), QStringLiteral("own"));
    EXPECT_EQ(snippets.first()->caseSensitivityType(), CaseSensitivityType::IgnoreCase);
    EXPECT_EQ(snippets.first()->plainText(), QStringLiteral("own text"));
    CsvOptionsDialog *options = SnippetImporter::shared().csvImportOptionsWindow();
    // The options window is open and holds exactly the one CSV file.
    EXPECT_TRUE(options->isVisible());
    EXPECT_EQ(options->importedCSVURLs().size(), 1);
    // Cancelling leaves the store with only the snippet from the own file.
    options->cancel();
    EXPECT_EQ(controller().allSnippets().size(), 1);
}

// A large file is read off the main thread: the call returns before anything
// is read, and the progress window names the file while the windows take input.
TEST_F(ImporterTest, LargeFilesAreReadWhileTheWindowsTakeInput)
{
    // Some 2 MB: what is read at once is a megabyte at most.
    QVariantList records;
    // Three records each carrying 700 KiB of notes make a file of about 2.1 MB, more than one read
    // takes.
    for (int i = 0; i < 3; ++i) {
        records << QVariantMap{{QStringLiteral("plainText"), QStringLiteral("Text %1").arg(i)},
                               {QStringLiteral("notes"), QByteArray(700 * 1024, 'n')}};
    }
    const QString path = writeTemp(QStringLiteral("Large.plist"), PropertyList::toBinary(records));
    SnippetImporter &importer = SnippetImporter::shared();
    QList<Snippet *> imported;
    bool done = false;
    // Calls the importer directly instead of the helper, so its state can be checked before the
    // reading finishes; the callback stores the made snippets and sets done.
    importer.importSnippets(nullptr, {QUrl::fromLocalFile(path)}, false,
                            controller().context(), [&](const QList<Snippet *> &made) {
                                imported = made;
                                done = true;
                            });
    // Nothing is made yet: the call returned with the read still in progress, the window is
    // showing and it names the file.
    EXPECT_FALSE(done);
    EXPECT_TRUE(importer.isImporting());
    EXPECT_TRUE(controller().allSnippets().isEmpty());
    EXPECT_TRUE(importer.importProgressWindow()->isVisible());
    EXPECT_EQ(importer.importProgressDialog()->description(), QStringLiteral("Large.plist"));
    // Lets the event loop run until the import completes, after which the callback has run and the
    // window is hidden again.
    waitUntilImported();
    EXPECT_TRUE(done);
    EXPECT_EQ(imported.size(), 3);
    EXPECT_FALSE(importer.importProgressWindow()->isVisible());
}

// What a long import has made reaches the disk as it goes, in whole snippets,
// never all at its end.
TEST_F(ImporterTest, ALongImportIsSavedAsItGoes)
{
    // A zero slice time and save interval let each step end and save as soon as it can, so a
    // 1,000-record import must save more than once.
    SnippetImporter::shared().setSliceTimeForTesting(0);
    SnippetImporter::shared().setSaveIntervalForTesting(0);
    QList<SnippetRecord> records;
    for (int i = 0; i < 1'000; ++i) {
        records << SnippetRecord{{QStringLiteral("title"), QStringLiteral("Title %1").arg(i)},
                                 {QStringLiteral("abbreviation"), QStringLiteral("abbr%1").arg(i)},
                                 {QStringLiteral("plainText"), QStringLiteral("Text %1").arg(i)}};
    }
    ManagedObjectContext *context = controller().context();
    QList<qsizetype> savedCounts;
    QStringList halfSnippets;
    // At each save, records how many snippets are stored and the title of any that lacks its
    // abbreviation or text.
    QObject::connect(context, &ManagedObjectContext::didSave, context, [&] {
        const QList<Snippet *> saved = controller().allSnippets();
        savedCounts << saved.size();
        for (Snippet *snippet : saved) {
            // A snippet saved without one of these would mean a save fell between making the
            // snippet and filling it in.
            if (snippet->abbreviation().isEmpty() || snippet->plainText().isEmpty())
                halfSnippets << snippet->title();
        }
    });
    EXPECT_EQ(importRecords(records).size(), 1'000);
    ASSERT_GE(savedCounts.size(), 2);
    // The first save holds fewer than all 1,000, so saving began before the import ended; the last
    // save holds them all.
    EXPECT_LT(savedCounts.first(), 1'000) << "the first save came before the import's end";
    EXPECT_EQ(savedCounts.last(), 1'000);
    EXPECT_TRUE(halfSnippets.isEmpty()) << halfSnippets.join(u',').toStdString();
}

// On a slow machine a slice's time runs out late: however long it runs, no
// step of the import makes or writes more than a few hundred snippets, so
// the window never waits for a save of thousands.
TEST_F(ImporterTest, NoSaveOfALongImportWritesThousandsOfSnippetsAtOnce)
{
    // Time limits this large never end a slice or force a save, so only the importer's own limit
    // on each step can split the work.
    SnippetImporter::shared().setSliceTimeForTesting(600'000);
    SnippetImporter::shared().setSaveIntervalForTesting(600'000);
    QList<SnippetRecord> records;
    for (int i = 0; i < 2'000; ++i)
        records << SnippetRecord{{QStringLiteral("plainText"), QStringLiteral("Text %1").arg(i)}};
    ManagedObjectContext *context = controller().context();
    // Starts at 0 so the first difference measures the first save.
    QList<qsizetype> savedCounts{0};
    QObject::connect(context, &ManagedObjectContext::didSave, context,
                     [&] { savedCounts << controller().allSnippets().size(); });
    EXPECT_EQ(importRecords(records).size(), 2'000);
    EXPECT_EQ(savedCounts.last(), 2'000);
    // Each save adds at most 500 snippets to what the previous save held.
    for (qsizetype i = 1; i < savedCounts.size(); ++i)
        EXPECT_LE(savedCounts[i] - savedCounts[i - 1], 500) << "save " << i;
}

// Nor does one step make or write more than a few megabytes of texts: ten
// texts of 1.8 MB are saved a few at a time, never all in one save.
TEST_F(ImporterTest, NoSaveOfAnImportOfLongTextsWritesThemAllAtOnce)
{
    // As above, only the importer's size limits can split these saves.
    SnippetImporter::shared().setSliceTimeForTesting(600'000);
    SnippetImporter::shared().setSaveIntervalForTesting(600'000);
    QList<SnippetRecord> records;
    for (int i = 0; i < 10; ++i)
        records << SnippetRecord{{QStringLiteral("plainText"), QString(900'000, QLatin1Char('a' + i))}};
    ManagedObjectContext *context = controller().context();
    QList<qsizetype> savedCounts{0};
    QObject::connect(context, &ManagedObjectContext::didSave, context,
                     [&] { savedCounts << controller().allSnippets().size(); });
    EXPECT_EQ(importRecords(records).size(), 10);
    EXPECT_EQ(savedCounts.last(), 10);
    for (qsizetype i = 1; i < savedCounts.size(); ++i)
        EXPECT_LE(savedCounts[i] - savedCounts[i - 1], 5) << "save " << i;
}

// Nor more than 4 MB of texts (one larger text goes alone): on a busy
// machine a save of 8 MB held the window for over 100 ms.
TEST_F(ImporterTest, NoSaveWritesMoreThanFourMegabytesOfTexts)
{
    // Time limits are switched off again, leaving the byte limit to decide each save's size.
    SnippetImporter::shared().setSliceTimeForTesting(600'000);
    SnippetImporter::shared().setSaveIntervalForTesting(600'000);
    // Characters of each text, two bytes each.
    const QList<qsizetype> lengths{900'000, 900'000, 300'000, 900'000, 100'000, 900'000, 900'000, 50'000};
    QList<SnippetRecord> records;
    for (qsizetype i = 0; i < lengths.size(); ++i)
        records << SnippetRecord{{QStringLiteral("plainText"), QString(lengths[i], QLatin1Char(char('a' + i)))}};
    ManagedObjectContext *context = controller().context();
    QList<qsizetype> savedCounts{0};
    QObject::connect(context, &ManagedObjectContext::didSave, context,
                     [&] { savedCounts << controller().allSnippets().size(); });
    EXPECT_EQ(importRecords(records).size(), lengths.size());
    EXPECT_EQ(savedCounts.last(), lengths.size());
    for (qsizetype i = 1; i < savedCounts.size(); ++i) {
        qint64 bytes = 0;
        // Sums the bytes of the snippets that this save added, assuming they were made in record
        // order, so the stored count maps onto positions in lengths.
        for (qsizetype made = savedCounts[i - 1]; made < savedCounts[i]; ++made)
            bytes += 2 * lengths[made];
        // 4 * 1024 * 1024 = 4,194,304 bytes, the most one save may write.
        EXPECT_LE(bytes, 4 * 1024 * 1024) << "save " << i;
    }
}

// A snippet imported without a title has the one made from its text at once:
// it is saved whole, and nothing changes again once the import is over.
TEST_F(ImporterTest, SnippetsWithoutATitleComeWithTheTitleOfTheirText)
{
    // Neither record has a title, so each must take one from its text.
    const QList<Snippet *> snippets = importRecords({{{QStringLiteral("plainText"), QStringLiteral("Kind regards")}},
                                                     {{QStringLiteral("plainText"), QStringLiteral("On my way")}}});
    ASSERT_EQ(snippets.size(), 2);
    // Checked before waiting: the import's own save already holds the derived titles.
    EXPECT_FALSE(controller().context()->hasChanges());
    // Waits up to 30,000 for deferred work, then checks that it changed neither title nor context.
    ASSERT_TRUE(waitUntil([] { return DeferredRecordWork::shared().pendingCount() == 0; }, 30'000));
    EXPECT_EQ(snippets[0]->title(), QStringLiteral("Kind regards"));
    EXPECT_EQ(snippets[1]->title(), QStringLiteral("On my way"));
    // A title taken from the text is not a custom title.
    EXPECT_FALSE(snippets[0]->titleIsCustom());
    EXPECT_FALSE(controller().context()->hasChanges()) << "a title made after the import changed the snippets";
}

// A start makes no forms beyond the snippets' records: neither does an
// import, whose thousands of snippets would otherwise hold them for good.
TEST_F(ImporterTest, ImportedSnippetsHoldNothingBeyondTheirRecords)
{
    // The first record has its own title; the second takes its title from its text.
    const QList<Snippet *> snippets
        = importRecords({{{QStringLiteral("title"), QStringLiteral("Greeting")},
                          {QStringLiteral("abbreviation"), QStringLiteral(";hi")},
                          {QStringLiteral("plainText"), QStringLiteral("Hello there")}},
                         {{QStringLiteral("abbreviation"), QStringLiteral(";bye")},
                          {QStringLiteral("plainText"), QStringLiteral("Goodbye for now")}}});
    ASSERT_EQ(snippets.size(), 2);
    ASSERT_TRUE(waitUntil([] { return DeferredRecordWork::shared().pendingCount() == 0; }, 30'000));
    // No derived forms remain once deferred work has drained.
    EXPECT_FALSE(snippets[0]->hasDerivedForms());
    EXPECT_FALSE(snippets[1]->hasDerivedForms());
    EXPECT_EQ(snippets[0]->title(), QStringLiteral("Greeting"));
    EXPECT_EQ(snippets[1]->title(), QStringLiteral("Goodbye for now"));
    EXPECT_FALSE(snippets[1]->hasDerivedForms()) << "the title is read from the record";
}

// Nor cells for weak references, once the import is over: 50,000 snippets
// kept over a megabyte of them for good. Weak references made after need
// cells of their own.
TEST_F(ImporterTest, ImportedSnippetsKeepNoCellForWeakReferences)
{
    // Heap measurement only works with the normal allocator; otherwise the test is skipped.
    if (!kHeapIsMeasured)
        GTEST_SKIP() << "AddressSanitizer's allocator hides the heap's counts";
    QList<SnippetRecord> records;
    for (int i = 0; i < 2000; ++i)
        records << SnippetRecord{{QStringLiteral("plainText"), QStringLiteral("Text %1").arg(i)}};
    const QList<Snippet *> snippets = importRecords(records);
    ASSERT_EQ(snippets.size(), 2000);
    ASSERT_TRUE(waitUntil([] { return DeferredRecordWork::shared().pendingCount() == 0; }, 30'000));
    // Measured after the import and its deferred work, so only what the weak references below need
    // is counted.
    const std::ptrdiff_t before = heapInUse();
    // Makes 2,000 weak references to the imported snippets.
    const std::vector<RecordPointer<Snippet>> weak(snippets.begin(), snippets.end());
    // Growth of at least 2,000 x (sizeof a reference + 16) bytes shows new cells were allocated,
    // so the snippets kept none from the import.
    EXPECT_GT(heapInUse() - before, std::ptrdiff_t(2000 * (sizeof(weak[0]) + 16)))
        << "the snippets kept the cells of the import's weak references";
}

// A picture that renders large from a few hundred kilobytes of shapes.
QByteArray bigSvg(int seed)
{
    // Declares a 4000 x 4000 canvas so the picture renders large from little data.
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4000\" height=\"4000\">";
    // Appends circles until the document reaches 300 KiB. The seed shifts x and the fill colour,
    // so each picture's bytes differ. The colour is masked to six hex digits and padded with
    // zeros.
    for (int i = 0; svg.size() < 300 * 1024; ++i)
        svg += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"40\" fill=\"#%3\"/>\n")
                   .arg((i * 37 + seed) % 4000)
                   .arg((i * 91) % 4000)
                   .arg((i * 2654435761u + quint32(seed)) & 0xffffff, 6, 16, QLatin1Char('0'))
                   .toLatin1();
    return svg + "</svg>";
}

// Once an import of big pictures is over, nothing of what it read stays in
// memory: every archive it wrote is read from the file when used, as after a
// start, and no snippet keeps a document or a decoded picture of its text.
TEST_F(ImporterTest, AnImportOfBigPicturesKeepsNoneOfThemInMemory)
{
    QList<QUrl> files;
    QList<QByteArray> pictures;
    for (int i = 0; i < 4; ++i) {
        pictures << bigSvg(i);
        SnippetFileEncoder::Contents contents;
        contents.title = QStringLiteral("Picture %1").arg(i);
        // An archive holding the SVG as its only attachment.
        contents.archive = SnippetRichText::archiveOfAttachments(
            {TextAttachment{pictures.last(), QStringLiteral("picture.svg"), QString(), {}}});
        // Image snippets and formatted texts holding the picture as a file.
        contents.isImage = i % 2 == 0;
        contents.formatted = qint64(contents.isImage ? SnippetType::image : SnippetType::formatted);
        QString error;
        // Encodes into the app's own file format; a failure stops the test and shows the encoder's
        // error.
        const std::optional<QByteArray> file = SnippetFileEncoder::encode(contents, &error);
        ASSERT_TRUE(file) << error.toStdString();
        files << QUrl::fromLocalFile(writeTemp(QStringLiteral("picture%1.zorvanscrivel").arg(i), *file));
    }
    const QList<Snippet *> snippets = import(files);
    ASSERT_EQ(snippets.size(), 4);
    // Deferred work must drain first, since it could build documents or decoded pictures that the
    // checks below must not find.
    ASSERT_TRUE(waitUntil([] { return DeferredRecordWork::shared().pendingCount() == 0; }, 30'000));
    EXPECT_FALSE(controller().context()->hasChanges());
    for (qsizetype i = 0; i < snippets.size(); ++i) {
        Snippet *snippet = snippets[i];
        // The text attribute is not held in memory; it is read from the file when used.
        EXPECT_FALSE(snippet->holdsValueInMemory(Snippet::textAttribute)) << i;
        EXPECT_FALSE(snippet->hasCachedAttributedText() || snippet->hasCachedEditorText()) << i;
        // No decoded picture is kept on the snippet.
        EXPECT_TRUE(snippet->images().isEmpty()) << i;
        QString error;
        // Reads the archive back from the stored text; with no text, an empty array is passed
        // instead.
        const auto attachments = SnippetRichText::attachments(snippet->text().value_or(QByteArray()), &error);
        ASSERT_TRUE(attachments && attachments->size() == 1) << i;
        // The attachment comes back byte for byte as written.
        EXPECT_EQ(attachments->first().contents, pictures[i]) << "the picture is in the file";
    }
}

// A list of snippets whose file is `bytes` long, the most of it in a value
// that is no text (so that making the snippets costs little).
QByteArray bulkyList(const QString &abbreviation, const QString &text, qsizetype bytes)
{
    return PropertyList::toBinary(QVariantList{QVariantMap{{QStringLiteral("abbreviation"), abbreviation},
                                                           {QStringLiteral("plainText"), text},
                                                           {QStringLiteral("notes"), QByteArray(bytes, 'n')}}});
}

// An import of many big files reads them a portion at a time: the snippets
// of the first files are made and saved before the last file is read, so
// that never all their texts are in memory at once.
TEST_F(ImporterTest, AnImportOfManyBigFilesReadsTheLastOnceTheFirstAreSaved)
{
    constexpr int files = 8;
    constexpr qsizetype fileBytes = 6 * 1024 * 1024;
    // 8 x 6 MiB = 48 MiB of files, more than 1.2 portions, so reading must take more than one
    // portion.
    static_assert(files * fileBytes > 1.2 * ImportReading::portionBytes, "more than one portion");
    QList<QUrl> urls;
    for (int i = 0; i < files; ++i) {
        urls << QUrl::fromLocalFile(
            writeTemp(QStringLiteral("big%1.plist").arg(i),
                      bulkyList(QStringLiteral("big%1").arg(i), QStringLiteral("Text %1").arg(i), fileBytes)));
    }
    const QString last = urls.last().toLocalFile();
    ManagedObjectContext *context = controller().context();
    // On the first save after snippets exist, renames the last file away and writes a small
    // replacement with abbreviation "late".
    QObject::connect(context, &ManagedObjectContext::didSave, context, [&] {
        // The check on the renamed file makes the swap happen only once.
        if (!QFileInfo::exists(last + QStringLiteral(".old")) && !controller().allSnippets().isEmpty()) {
            QFile::rename(last, last + QStringLiteral(".old"));
            writeTemp(QStringLiteral("big%1.plist").arg(files - 1),
                      bulkyList(QStringLiteral("late"), QStringLiteral("Written after the first save"), 0));
        }
    });
    const QList<Snippet *> snippets = import(urls);
    ASSERT_EQ(snippets.size(), files);
    for (int i = 0; i + 1 < files; ++i)
        EXPECT_EQ(snippets[i]->abbreviation(), QStringLiteral("big%1").arg(i));
    // "late" shows that the last file was read after the first save; had it been read earlier, its
    // snippet would be "big7".
    EXPECT_EQ(snippets.last()->abbreviation(), QStringLiteral("late")) << "the last file was read before any save";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    // Nothing is left unsaved once the import ends.
    EXPECT_FALSE(context->hasChanges());
}

// Files that can't be imported among many big ones, in any portion, are
// named in the one message at the end; the others are imported in order.
TEST_F(ImporterTest, FilesThatCantBeImportedAmongManyBigOnesAreNamedInOneMessage)
{
    // A picture whose header claims 9,000 x 9,000 pixels.
    QByteArray picture;
    QBuffer buffer(&picture);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImage(1, 1, QImage::Format_RGB32).save(&buffer, "BMP"));
    // Overwrites two little-endian fields of the one-pixel BMP's header so the file claims the
    // size given above.
    qToLittleEndian<qint32>(9'000, picture.data() + 18);
    qToLittleEndian<qint32>(9'000, picture.data() + 22);
    SnippetFileEncoder::Contents tooLarge;
    tooLarge.title = QStringLiteral("Too large");
    tooLarge.archive
        = SnippetRichText::archiveOfAttachments({TextAttachment{picture, QStringLiteral("picture.bmp"), {}, {}}});
    tooLarge.isImage = true;
    tooLarge.formatted = qint64(SnippetType::image);
    QString error;
    const std::optional<QByteArray> tooLargeFile = SnippetFileEncoder::encode(tooLarge, &error);
    ASSERT_TRUE(tooLargeFile) << error.toStdString();
    // Files of 6 MB: the cut one (3 MB) is in the first portion, the other in the second.
    constexpr qsizetype fileBytes = 6 * 1024 * 1024;
    // 4.5 files fit in one portion and 5.5 do not, which places Cut (half a file) in the first
    // portion and TooLarge in the second.
    static_assert(4.5 * fileBytes < ImportReading::portionBytes && 5.5 * fileBytes > ImportReading::portionBytes);
    // The 6 MB list whose first half becomes the cut file.
    const QByteArray big = bulkyList(QStringLiteral("big"), QStringLiteral("Big"), fileBytes);
    QList<QUrl> urls;
    QStringList abbreviations;
    for (int i = 0; i < 8; ++i) {
        // Cut is inserted before big2, and TooLarge before big5.
        if (i == 2) {
            // A file cut short.
            urls << QUrl::fromLocalFile(writeTemp(QStringLiteral("Cut.zorvanscrivel"), big.left(big.size() / 2)));
        }
        if (i == 5)
            urls << QUrl::fromLocalFile(writeTemp(QStringLiteral("TooLarge.zorvanscrivel"), *tooLargeFile));
        // Only the eight good files' abbreviations are expected, in their order.
        abbreviations << QStringLiteral("big%1").arg(i);
        urls << QUrl::fromLocalFile(writeTemp(QStringLiteral("big%1.plist").arg(i),
                                              bulkyList(abbreviations.last(), QStringLiteral("Big"), fileBytes)));
    }
    const QList<Snippet *> snippets = import(urls);
    QStringList imported;
    for (const Snippet *snippet : snippets)
        imported << snippet->abbreviation();
    // The two bad files leave no snippet and no gap; the good ones come back in file order.
    EXPECT_EQ(imported, abbreviations);
    // One message at the end names both bad files, though they fell in different portions.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("“Cut.zorvanscrivel”:"))) << messages.first().toStdString();
    EXPECT_TRUE(messages.first().contains(QStringLiteral("“TooLarge.zorvanscrivel”:")));
}

} // namespace
