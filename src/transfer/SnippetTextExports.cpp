#include "transfer/SnippetTextExports.h"

#include "store/Snippet.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SnippetTextExports", text);
}

QString csvField(const QString &value)
{
    if (!value.contains(u'\t') && !value.contains(u'\n') && !value.contains(u'\r') && !value.contains(u'"'))
        return value;
    QString quoted = value;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

SnippetTextExport SnippetTextExport::of(Snippet &snippet)
{
    return {snippet.title(), snippet.abbreviation(), snippet.plainText()};
}

namespace SnippetTextExports {

QString csvText(const SnippetTextExport &snippet)
{
    return tr("Title") + u'\t' + tr("Abbreviation") + u'\t' + tr("Text") + u'\n' + csvField(snippet.title) + u'\t'
        + csvField(snippet.abbreviation) + u'\t' + csvField(snippet.plainText);
}

QString plainText(const SnippetTextExport &snippet)
{
    return tr("Title") + QStringLiteral(": ") + snippet.title + u'\n' + tr("Abbreviation") + QStringLiteral(": ")
        + snippet.abbreviation + u'\n' + tr("Text") + QStringLiteral(": ") + snippet.plainText;
}

QString uniqueFilePath(const QString &folder, const QString &title, const QString &extension, QSet<QString> &taken)
{
    QString base = Snippet::fileNameForTitle(title).trimmed();
    if (base.isEmpty())
        base = tr("Untitled");
    for (int number = 1;; ++number) {
        const QString name = number == 1 ? base : QStringLiteral("%1 %2").arg(base).arg(number);
        const QString path = folder + u'/' + name + u'.' + extension;
        if (!taken.contains(path) && !QFileInfo::exists(path)) {
            taken.insert(path);
            return path;
        }
    }
}

} // namespace SnippetTextExports
