#pragma once

#include "store/ManagedObject.h"
#include "store/SnippetCounts.h"
#include "store/SnippetType.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ListedApp;
class Category;
class UsageRecord;
class QTextDocument;
class SnippetImage;

// One snippet (entity "Snippet"): title, abbreviation, type, case rule and
// script flag, its text in four forms (the plain text that searches use, the
// RTFD archive of formatted and image snippets, the attributed text that is
// inserted and the editor's text with macro chips), and its use statistics.
//
// Setters that "touch" the record set "modifiedDate" to now. Derived forms
// are cached until the text changes. Main thread only.
class Snippet : public ManagedObject
{
    Q_DECLARE_TR_FUNCTIONS(Snippet)

public:
    static constexpr EntityKind kEntity = EntityKind::Snippet;
    enum Attribute {
        uuidAttribute,
        titleAttribute,
        titleIsCustomAttribute,
        abbreviationAttribute,
        formattedAttribute,
        caseSensitivityTypeAttribute,
        executesAsJavaScriptAttribute,
        useCountAttribute,
        creationDateAttribute,
        modifiedDateAttribute,
        deletionDateAttribute,
        plainTextAttribute,
        textAttribute,
        numberOFImagesStringAttribute,
        categoryAttribute,
    };
    enum Relation { allowedAppsRelation, blockedSnippetsRelation };

    Snippet();
    ~Snippet() override;

    QString uuid() const;
    // Compares without a copy of the UUID: lookups run over every snippet.
    bool hasUuid(QStringView uuid) const { return textValueEquals(uuidAttribute, uuid); }
    void setUuid(const QString &uuid);

    // The title; a record without one gets the generated title, stored, at its first read.
    QString title();
    void setTitle(const QString &title);
    // A non-empty title becomes the custom title; an empty one brings back the generated title.
    void applyTitle(const QString &title);
    QString generatedTitle();
    bool titleIsCustom() const;
    void setTitleIsCustom(bool custom);

    QString abbreviation() const;
    void setAbbreviation(const QString &abbreviation);

    // A stored code that names no type reads as plain text.
    SnippetType type() const;
    void setType(SnippetType type);
    // A code that names no rule reads as case-sensitive; a missing one is written back as 0.
    CaseSensitivityType caseSensitivityType();
    // The rule without writing back (for the lookup).
    CaseSensitivityType storedCaseSensitivityType() const;
    void setCaseSensitivityType(CaseSensitivityType type);
    bool executesAsJavaScript() const;
    void setExecutesAsJavaScript(bool executes);

    qint32 useCount() const;
    // One more use: the count and the usage record grow; the record is not touched.
    void incrementUseCount();
    QString useCountToolTip() const;

    // Per-snippet application lists (entity "App"); kept and copied, used by no rule.
    QList<ListedApp *> allowedApps() const;
    void setAllowedApps(const QList<ListedApp *> &apps);
    QList<ListedApp *> blockedSnippets() const;
    void setBlockedSnippets(const QList<ListedApp *> &apps);

    Category *category() const;
    // Sets the folder with change notification, without touching.
    void setCategoryPrimitive(Category *category);

    QDateTime creationDate() const;
    void setCreationDate(const QDateTime &date);
    QDateTime modifiedDate() const;
    // Also forgets the drag-out file.
    void setModifiedDate(const QDateTime &date);
    void touch();
    QDateTime deletionDate() const;
    void setDeletionDate(const QDateTime &date);
    bool isInTrash() const;

    QString numberOFImagesString() const;
    void setNumberOFImagesString(const QString &text);

    // The plain text, macro strings included.
    QString plainText();
    // The RTFD archive (formatted and image snippets), or none.
    std::optional<QByteArray> text() const;
    // The one place where a text change is committed.
    void setText(const std::optional<QByteArray> &rtfd);
    // Stores `plainText` for a plain type (and no archive); used by editors and importers.
    void setPlainTextForPlainType(const QString &plainText);

    // The text that is inserted. Cached; callers that change it work on a copy.
    QTextDocument *attributedStringText();
    // What `attributedStringText` reads, taken from the stored text now and
    // made when called, on any thread: a long text is decoded away from the
    // window's thread. The document belongs to the thread that makes it.
    std::function<std::unique_ptr<QTextDocument>()> attributedStringTextMaker();
    // The editor's text, macros as chips. Cached.
    QTextDocument *attributedStringTextWithAttachmetns();
    void setAttributedStringTextWithAttachmetns(std::unique_ptr<QTextDocument> document);
    // Builds the cached editor text again (new text attributes), keeping the modification date.
    void rerenderEditorText();
    bool hasCachedEditorText() const { return m_derived && m_derived->attributedStringTextWithAttachmetns; }
    bool hasCachedAttributedText() const { return m_derived && m_derived->attributedStringText; }
    // Whether the snippet holds any form beyond its record (a title, a document, images).
    bool hasDerivedForms() const { return m_derived != nullptr; }
    // Stores a rich text as the snippet's RTFD archive.
    void setAttributedText(const QTextDocument &document);
    QString plainTextWithoutMacroStrings();
    // Drops every cached form.
    void resetCaches();
    // Drops the cached title only.
    void forgetTitle()
    {
        if (m_derived)
            m_derived->title.reset();
    }
    // The character count of the plain text (grapheme clusters), cached.
    qint64 numberOfCharacters();

    // The labelled-macro index keeps the snippet's macro strings here.
    std::optional<QStringList> cachedMacroStrings() const;
    void setCachedMacroStrings(const std::optional<QStringList> &strings);

    // Images of an image snippet (in text order).
    QList<std::shared_ptr<SnippetImage>> images() const
    {
        return m_derived ? m_derived->images : QList<std::shared_ptr<SnippetImage>>();
    }
    // Replaces the list; `scheduleImagesUpdate` writes it back.
    void setImages(const QList<std::shared_ptr<SnippetImage>> &images);
    void refreshImages();
    void scheduleImagesUpdate();
    // Writes the image list into the stored text now, not a moment later.
    void storeImages();
    void updateNumberOfImagesString();
    // `fileType` is a uniform type identifier ("public.png").
    void addImage(const QByteArray &data, const QString &fileType);
    bool textDidChangeSinceLastImagesUpdate() const { return m_textDidChangeSinceLastImagesUpdate; }

    // The snippet as a file of its own in a private folder, written before
    // this returns; none with `error` when it could not be written.
    std::optional<QString> titledFileURL(QString *error = nullptr);
    // The name of that file, without the extension.
    static QString fileNameForTitle(const QString &title);

    // The usage record that use counts add to; taken on first use.
    static void resetUsageRecordForTesting();

    // A new snippet without text gets the text of its type ("New Text", ...)
    // a moment after it is made; an importer gives it at once, so that the
    // snippet is saved whole and does not change again after its save.
    void giveInitialText();

protected:
    void awakeFromInsert() override;
    void awakeFromFetch() override;
    void primitiveValueDidChange(int index, const QVariant &oldValue) override;
    void willBeRemoved() override;
    // Files the snippet under its place in the context's category counts.
    void updateCountedPlace();

private:
    // `setText` with the archive's plain text where the caller knows it.
    void storeText(const std::optional<QByteArray> &rtfd, const std::optional<QString> &plainTextOfArchive);
    void scheduleTitleRegeneration();
    // Keeps `newTitle`, just stored, where the record can't give it back.
    void keepTitleTheRecordCantTell(const QString &newTitle);
    std::unique_ptr<QTextDocument> decodedDocument(const char *firstTag, const char *secondTag);
    std::function<std::unique_ptr<QTextDocument>()> documentMaker(const char *firstTag, const char *secondTag);
    void dropTextCaches();

    // The forms a snippet gets once it is edited, inserted, dragged or shown
    // with its images: made on first use, so that the thousands of snippets
    // that are only listed and matched carry none of them.
    struct DerivedForms {
        // A title of its own kept here (a generated one, or one given before the text).
        std::optional<QString> title;
        // The macro strings, when it has any.
        QStringList macroStrings;
        std::unique_ptr<QTextDocument> attributedStringText;
        std::unique_ptr<QTextDocument> attributedStringTextWithAttachmetns;
        std::optional<QString> plainTextWithoutMacroStrings;
        qint64 numberOfCharacters = 0;
        std::optional<QString> titledFileURL;
        QList<std::shared_ptr<SnippetImage>> images;
    };
    DerivedForms &derived();
    // Drops the cached title file (the snippet changed).
    void forgetTitledFile();

    // Tens of thousands of snippets are held at once, in 88 bytes each: the
    // flags come first, in two bytes that fit in the record's unused end;
    // what few snippets have is in m_derived, null for the others.
    // Where the context's counts hold the snippet (SnippetCounts' places).
    qint8 m_countedPlace : 5 = SnippetCounts::kNotCounted;
    // Set for every snippet when the labelled macros are counted at launch.
    bool m_macroStringsCounted : 1 = false;
    bool m_doNotResetAttributedStringTextWithAttachmetns : 1 = false;
    bool m_textDidChangeSinceLastImagesUpdate : 1 = true;
    bool m_updateImagesInTextAtNextChange : 1 = true;
    bool m_imagesReadFromCurrentText : 1 = false;
    std::unique_ptr<DerivedForms> m_derived;
};
