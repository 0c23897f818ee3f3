// The image list of an image snippet and its synchronisation with the stored text.
#include "platform/Log.h"
#include "platform/LogPrivacy.h"
#include "store/ManagedObjectContext.h"
#include "store/RecordPointer.h"
#include "store/Snippet.h"
#include "store/SnippetImage.h"
#include "store/SnippetRichText.h"

#include <QTimer>

void Snippet::setImages(const QList<std::shared_ptr<SnippetImage>> &newImages)
{
    // Replaces the list without writing the text. The context's signal lets views show the new
    // list.
    derived().images = newImages;
    if (ManagedObjectContext *context = managedObjectContext())
        Q_EMIT context->snippetImagesChanged(this);
}

void Snippet::refreshImages()
{
    // The archive is parsed again only if the text changed since the last read or store.
    if (!m_textDidChangeSinceLastImagesUpdate)
        return;
    m_textDidChangeSinceLastImagesUpdate = false;
    const std::optional<QByteArray> archive = text();
    QList<TextAttachment> attachments;
    if (archive) {
        QString error;
        const auto read = SnippetRichText::attachments(*archive, &error);
        if (!read) {
            // The list stays unread, so that nothing is written back over the images.
            Log::error("Pf3kS9wd", QStringLiteral("The images of a snippet could not be read: ") + error);
            // Set back so the next call tries to read again.
            m_textDidChangeSinceLastImagesUpdate = true;
            return;
        }
        attachments = *read;
    }
    QList<std::shared_ptr<SnippetImage>> list;
    // Attachments without bytes are skipped. An image whose bytes equal an existing one is reused,
    // keeping its decoded picture, and two equal attachments both get the first match.
    for (const TextAttachment &attachment : attachments) {
        if (attachment.contents.isEmpty())
            continue;
        const QList<std::shared_ptr<SnippetImage>> &current = derived().images;
        const auto reused = std::find_if(current.begin(), current.end(), [&attachment](const auto &image) {
            return image->imageData() == attachment.contents;
        });
        // An attachment without a type is taken as HEIC.
        const QString fileType
            = attachment.fileType.isEmpty() ? QString::fromLatin1(UniformType::heic) : attachment.fileType;
        list << (reused != current.end() ? *reused
                                         : std::make_shared<SnippetImage>(fileType, attachment.contents, this));
    }
    // With the flag off, scheduleImagesUpdate returns at once, so the list just read is not
    // written back over the text it came from.
    m_updateImagesInTextAtNextChange = false;
    setImages(list);
    scheduleImagesUpdate();
    m_updateImagesInTextAtNextChange = true;
    m_imagesReadFromCurrentText = true;
    updateNumberOfImagesString();
    notifyObjectChanged();
}

void Snippet::scheduleImagesUpdate()
{
    if (!m_updateImagesInTextAtNextChange)
        return;
    // The write waits 100 ms behind a record pointer, so a snippet gone by then is skipped. Each
    // call schedules a write of its own.
    QTimer::singleShot(100, [snippet = RecordPointer<Snippet>(this)] {
        if (snippet)
            snippet->storeImages();
    });
}

void Snippet::storeImages()
{
    // A list that was not read from the current text would drop the images it never saw.
    if (!m_imagesReadFromCurrentText) {
        Log::warning("Zb7nQe2c", QStringLiteral("image list of snippet %1 is not current; not written").arg(uuid()));
        return;
    }
    updateNumberOfImagesString();
    QList<TextAttachment> attachments;
    for (const auto &image : images()) {
        const QString extension = UniformType::preferredExtension(image->fileType());
        // Each image becomes an attachment named by its position and type, e.g. the second PNG is
        // "Image2.png". The archive holds only the images.
        attachments << TextAttachment{image->imageData(),
                                      QStringLiteral("Image%1.%2").arg(attachments.size() + 1).arg(extension),
                                      image->fileType(),
                                      {}};
    }
    const QByteArray archive = SnippetRichText::archiveOfAttachments(attachments);
    if (archive.isEmpty()) {
        Log::error("Wc5hTz1p", QStringLiteral("The images of snippet %1 could not be stored").arg(uuid()));
        return;
    }
    setText(archive);
    // The stored text is now exactly this list.
    m_imagesReadFromCurrentText = true;
    // Cleared so the next refreshImages does not parse the archive just written.
    m_textDidChangeSinceLastImagesUpdate = false;
}

void Snippet::updateNumberOfImagesString()
{
    // The cached title is dropped before the count string changes, so the next title() is made
    // again.
    forgetTitle();
    const auto count = images().size();
    // Example: one image gives "1 image", three give "3 images", none gives "0 images".
    setNumberOFImagesString(count == 1 ? tr("1 image") : tr("%1 images").arg(count));
}

void Snippet::addImage(const QByteArray &data, const QString &fileType)
{
    if (type() != SnippetType::image) {
        Log::error("jsfgsfpP", Log::privateText(title()) + QStringLiteral(" is not of format type image"));
        return;
    }
    // Read the images the text holds first: appending to an unread list would lose them.
    refreshImages();
    // A stored archive that could not be read stops the add. With no archive at all, the empty
    // list is a correct start.
    if (!m_imagesReadFromCurrentText && text()) {
        Log::error("jsfgsfpQ",
                   QStringLiteral("The images of %1 could not be read; the image is not added")
                       .arg(Log::privateText(title())));
        return;
    }
    m_imagesReadFromCurrentText = true;
    QList<std::shared_ptr<SnippetImage>> list = images();
    // The new image starts decoding when it is made; the text is written later by the scheduled
    // store.
    list << std::make_shared<SnippetImage>(fileType, data, this);
    setImages(list);
    notifyObjectChanged();
    scheduleImagesUpdate();
}
