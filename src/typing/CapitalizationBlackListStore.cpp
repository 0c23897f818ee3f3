/*
 * Keeps the capitalization black list, a list of terms such as "e.g." or "etc.", in memory and in
 * a JSON-backed key-value store in the group container. On construction it loads the stored list
 * and, the first time, seeds it with defaults for the interface language. The edits change only
 * the in-memory list and emit capitalizationBlackListChanged; storeCapitalizationBlackList writes
 * the list out. Changes to the stored list made elsewhere are read back through the store's
 * valueChanged signal.
 */
#include "typing/CapitalizationBlackListStore.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QLocale>

#include <algorithm>

namespace {

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// Sorted by plain comparison (code points, upper-case before lower-case), duplicates removed.
QStringList sortedUnique(QStringList list)
{
    // Sorting first puts equal entries next to each other, which std::unique needs because it
    // drops only adjacent duplicates; {"vs.", "Cf.", "vs."} becomes {"Cf.", "vs."}.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

// The stored list, or none when the key is missing or holds anything but strings.
std::optional<QStringList> storedList(const UserDefaults &store)
{
    return store.stringListValue(key(CapitalizationBlackListStore::kBlackListKey));
}

} // namespace

QString CapitalizationBlackListStore::keyValueStorePath()
{
    return QDir(Paths::groupContainer()).filePath(QStringLiteral("CloudKeyValueStore.json"));
}

CapitalizationBlackListStore::CapitalizationBlackListStore()
    : m_store(std::make_unique<UserDefaults>(QStringLiteral("CloudKeyValueStore"), keyValueStorePath()))
{
    m_capitalizationBlackList = storedList(*m_store).value_or(QStringList());
    const QString languageCode = preferredLanguageCode();
    m_localizedDefaultBlackList = defaultBlackList(languageCode);

    const bool defaultsHaveBeenSet = m_store->boolValue(key(kDefaultsHaveBeenSetKey)).value_or(false);
    // Earlier starts stored the flag without their language, also under the
    // C locale, where they found no defaults: such an empty list was never
    // the user's choice.
    const bool setWithoutLanguage = m_store->stringValue(key(kDefaultsLanguageKey)).value_or(QString()).isEmpty();
    // Seeds only an empty list, and only when defaults were never set or were set without a
    // language. A first start under a German interface finds no flag, seeds the German defaults
    // and stores the flag with "de". From then on, a list the user empties stays empty on later
    // starts.
    if (m_capitalizationBlackList.isEmpty() && (!defaultsHaveBeenSet || setWithoutLanguage)) {
        setCapitalizationBlackList(m_localizedDefaultBlackList);
        // Stored with the flag, so that a list the user empties later stays empty.
        storeCapitalizationBlackList();
        m_writing = true;
        m_store->setValue(key(kDefaultsHaveBeenSetKey), true);
        m_store->setValue(key(kDefaultsLanguageKey), languageCode);
        m_writing = false;
    }

    // Connected after seeding, so the constructor's own writes never trigger a reload; afterwards,
    // only changes to the list key made outside this object reload it.
    connect(m_store.get(), &UserDefaults::valueChanged, this, [this](const QString &changedKey) {
        if (!m_writing && changedKey == key(kBlackListKey))
            updateLocalCopyOfCapitalizationBlackList();
    });
}

CapitalizationBlackListStore::~CapitalizationBlackListStore() = default;

QString CapitalizationBlackListStore::preferredLanguageCode()
{
    const QLocale locale;
    const QStringList languages = locale.uiLanguages();
    // The C locale, an empty language list, or a first language of C or POSIX counts as English.
    // Otherwise the first two characters of the first UI language are used, so "de-DE" gives "de".
    if (locale.language() == QLocale::C || languages.isEmpty() || languages.first() == QLatin1String("C")
        || languages.first() == QLatin1String("POSIX"))
        return QStringLiteral("en");
    return languages.first().left(2);
}

void CapitalizationBlackListStore::setCapitalizationBlackList(const QStringList &list)
{
    // An unchanged list emits nothing; this setter never writes to the store.
    if (list == m_capitalizationBlackList)
        return;
    m_capitalizationBlackList = list;
    Q_EMIT capitalizationBlackListChanged();
}

bool CapitalizationBlackListStore::addTerm(const QString &term)
{
    const QString trimmed = term.trimmed();
    // The comparison is exact and case-sensitive, so "E.g." is accepted beside "e.g."; an empty or
    // duplicate term beeps and changes nothing.
    if (trimmed.isEmpty() || m_capitalizationBlackList.contains(trimmed)) {
        QApplication::beep();
        return false;
    }
    QStringList list = m_capitalizationBlackList;
    list.append(trimmed);
    // Sorted after the append so that the new term takes its place in code-point order: adding
    // "cf." to {"e.g.", "vs."} gives {"cf.", "e.g.", "vs."}.
    std::sort(list.begin(), list.end());
    setCapitalizationBlackList(list);
    return true;
}

void CapitalizationBlackListStore::addTerms(const QStringList &terms)
{
    // Merges without a beep: duplicates, including those among the new terms, are dropped, and the
    // signal fires only if the merged list differs.
    setCapitalizationBlackList(sortedUnique(m_capitalizationBlackList + terms));
}

void CapitalizationBlackListStore::updateLocalCopyOfCapitalizationBlackList()
{
    const std::optional<QStringList> stored = storedList(*m_store);
    // A missing key, or a value that isn't a string list, keeps the local copy rather than
    // clearing it.
    if (!stored)
        return;
    // Sorting and deduplicating can make the copy differ from what is stored, for example an
    // unsorted list written elsewhere; the copy is not written back.
    setCapitalizationBlackList(sortedUnique(*stored));
}

void CapitalizationBlackListStore::storeCapitalizationBlackList()
{
    // m_writing brackets the write so that the valueChanged handler ignores it; the guard covers
    // only signals delivered while setValue runs.
    m_writing = true;
    m_store->setValue(key(kBlackListKey), m_capitalizationBlackList);
    m_writing = false;
}

QStringList CapitalizationBlackListStore::defaultBlackList(const QString &languageCode)
{
    // Each list is returned in its written order, not sorted, and seeding in the constructor
    // stores it as it is.
    if (languageCode == QLatin1String("en"))
        return {
            QStringLiteral("e.g."),  QStringLiteral("i.e."),   QStringLiteral("etc."),    QStringLiteral("a.m."),
            QStringLiteral("p.m."),  QStringLiteral("vs."),    QStringLiteral("cf."),     QStringLiteral("adj."),
            QStringLiteral("adv."),  QStringLiteral("vol."),   QStringLiteral("ed."),     QStringLiteral("fig."),
            QStringLiteral("chap."), QStringLiteral("ibid."),  QStringLiteral("op.cit."), QStringLiteral("loc.cit."),
            QStringLiteral("viz."),  QStringLiteral("esp."),   QStringLiteral("anon."),   QStringLiteral("inc."),
            QStringLiteral("co."),   QStringLiteral("dept."),  QStringLiteral("est."),    QStringLiteral("p."),
            QStringLiteral("pp."),   QStringLiteral("ca."),    QStringLiteral("n.b."),    QStringLiteral("a.k.a."),
            QStringLiteral("q.v."),  QStringLiteral("q.e.d."), QStringLiteral("b.c."),    QStringLiteral("a.d.")};
    if (languageCode == QLatin1String("fr"))
        return {
            QStringLiteral("etc."),    QStringLiteral("p.ex."), QStringLiteral("cf."),     QStringLiteral("env."),
            QStringLiteral("c.-à-d."), QStringLiteral("p.-ê."), QStringLiteral("T.V.A."),  QStringLiteral("adj."),
            QStringLiteral("m."),      QStringLiteral("f."),    QStringLiteral("chap."),   QStringLiteral("éd."),
            QStringLiteral("fig."),    QStringLiteral("ex."),   QStringLiteral("suppl."),  QStringLiteral("t."),
            QStringLiteral("vol."),    QStringLiteral("ibid."), QStringLiteral("op.cit."), QStringLiteral("loc.cit."),
            QStringLiteral("trad."),   QStringLiteral("vs."),   QStringLiteral("art."),    QStringLiteral("p."),
            QStringLiteral("al."),     QStringLiteral("ann."),  QStringLiteral("s."),      QStringLiteral("ss.")};
    if (languageCode == QLatin1String("de"))
        return {QStringLiteral("z.B."),  QStringLiteral("usw."),  QStringLiteral("bzw."),   QStringLiteral("d.h."),
                QStringLiteral("ca."),   QStringLiteral("u.a."),  QStringLiteral("u.U."),   QStringLiteral("evtl."),
                QStringLiteral("vgl."),  QStringLiteral("sog."),  QStringLiteral("b.A."),   QStringLiteral("z.T."),
                QStringLiteral("z.Zt."), QStringLiteral("zzgl."), QStringLiteral("i.d.R."), QStringLiteral("inkl."),
                QStringLiteral("k.A."),  QStringLiteral("o.Ä."),  QStringLiteral("s.a."),   QStringLiteral("u.a."),
                QStringLiteral("u.U."),  QStringLiteral("v.a."),  QStringLiteral("vgl."),   QStringLiteral("z.Z."),
                QStringLiteral("zzgl.")};
    if (languageCode == QLatin1String("it"))
        return {QStringLiteral("ecc."),   QStringLiteral("es."),  QStringLiteral("p.es."), QStringLiteral("cfr."),
                QStringLiteral("ad es."), QStringLiteral("avv."), QStringLiteral("art."),  QStringLiteral("vol."),
                QStringLiteral("cap."),   QStringLiteral("ed."),  QStringLiteral("fig."),  QStringLiteral("n."),
                QStringLiteral("tel."),   QStringLiteral("s.a."), QStringLiteral("a.C."),  QStringLiteral("d.C."),
                QStringLiteral("p.e."),   QStringLiteral("e.g."), QStringLiteral("v."),    QStringLiteral("m."),
                QStringLiteral("f."),     QStringLiteral("a.p."), QStringLiteral("s.n."),  QStringLiteral("c."),
                QStringLiteral("s."),     QStringLiteral("pp."),  QStringLiteral("ecc."),  QStringLiteral("v.s."),
                QStringLiteral("v.gr."),  QStringLiteral("a.m."), QStringLiteral("p.m.")};
    if (languageCode == QLatin1String("es"))
        return {QStringLiteral("etc."),  QStringLiteral("p.ej."), QStringLiteral("art."),     QStringLiteral("cap."),
                QStringLiteral("dir."),  QStringLiteral("ed."),   QStringLiteral("fig."),     QStringLiteral("vol."),
                QStringLiteral("pág."),  QStringLiteral("prof."), QStringLiteral("tel."),     QStringLiteral("a.m."),
                QStringLiteral("p.m."),  QStringLiteral("c/"),    QStringLiteral("dpto."),    QStringLiteral("pto."),
                QStringLiteral("n.º"),   QStringLiteral("s/n"),   QStringLiteral("adj."),     QStringLiteral("fem."),
                QStringLiteral("masc."), QStringLiteral("gral."), QStringLiteral("q.e.p.d."), QStringLiteral("s.d."),
                QStringLiteral("v.gr."), QStringLiteral("ibíd.")};
    // Any other language code gets no defaults. Seeding still stores the flag and that code, so
    // the empty list is kept on later starts, even under a language listed above.
    return {};
}
