#include "store/ManagedObjectContext.h"

#include "store/AbbreviationIndex.h"
#include "store/ManagedObject.h"
#include "store/ObjectStore.h"
#include "store/SnippetCounts.h"

#include <QTimer>

#include <malloc.h>

#include <algorithm>

namespace {

constexpr std::array kSaveOrder{EntityKind::Category, EntityKind::App, EntityKind::User, EntityKind::Snippet};
// Beyond this many long texts read in one turn of the event loop, the rest of the column is read at once.
constexpr int kValuesReadOneByOnePerTurn = 16;
// Past that, the column is read this many rows at a time, and so many blocks
// are held at once: enough for the passes that run in the same turns at the
// start (the tray's list, the main window's search texts and the count of
// labelled macros, each up to two blocks a turn), which otherwise read a
// block again and take the whole column, a step of half a second at 50,000.
constexpr qint64 kRowsReadTogether = 1000;
constexpr qsizetype kBlocksHeld = 8;

} // namespace

ManagedObjectContext::ManagedObjectContext(ObjectStore *store, bool isViewContext, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_isViewContext(isViewContext)
    , m_author(QString::fromLatin1(kMainAppAuthor))
    , m_abbreviationIndex(std::make_unique<AbbreviationIndex>())
    , m_snippetCounts(std::make_unique<SnippetCounts>())
{
}

ManagedObjectContext::~ManagedObjectContext()
{
    for (auto &objects : m_objects) {
        for (ManagedObject *object : objects) {
            object->m_context = nullptr;
            delete object;
        }
    }
}

bool ManagedObjectContext::isDeletedObject(const ManagedObject *object)
{
    return object->m_deleted;
}

ManagedObject *ManagedObjectContext::registeredObject(EntityKind kind, qint64 primaryKey) const
{
    return m_byKey[size_t(kind)].value(primaryKey);
}

ManagedObject *ManagedObjectContext::objectForURI(const QString &uri) const
{
    // "x-zorvan-scrivel://<Entity>/<key>", read by hand: a URL parser would
    // fold the entity's name to lower case.
    const QLatin1String scheme("x-zorvan-scrivel://");
    if (!uri.startsWith(scheme))
        return nullptr;
    const QStringList parts = uri.mid(scheme.size()).split(QLatin1Char('/'));
    if (parts.size() != 2)
        return nullptr;
    const EntityDescription *entity = entityDescriptionNamed(parts[0]);
    bool isNumber = false;
    const qint64 primaryKey = parts[1].toLongLong(&isNumber);
    if (!entity || !isNumber || primaryKey <= 0)
        return nullptr;
    ManagedObject *object = registeredObject(entity->kind, primaryKey);
    return object && !isDeletedObject(object) ? object : nullptr;
}

void ManagedObjectContext::registerObject(ManagedObject *object)
{
    ++m_changeGeneration;
    object->m_context = this;
    object->m_order = ++m_nextOrder;
    m_objects[size_t(object->m_entity)].push_back(object);
    if (object->m_primaryKey != 0)
        m_byKey[size_t(object->m_entity)].insert(object->m_primaryKey, object);
}

bool ManagedObjectContext::loadAll(QString *error)
{
    if (!m_store)
        return true;
    // Taken before the rows: what another writer commits meanwhile is merged afterwards.
    m_lastMergedTransaction = m_store->lastHistoryTransactionId();
    m_lastDataVersion = m_store->dataVersion().value_or(-1);
    for (EntityKind kind : kSaveOrder) {
        // Tables and lists made at their size at once: grown step by step they
        // leave freed memory between the records.
        const auto count = qsizetype(m_store->rowCount(kind));
        m_objects[size_t(kind)].reserve(size_t(count));
        m_byKey[size_t(kind)].reserve(count);
        if (kind == EntityKind::Snippet)
            m_abbreviationIndex->reserve(count);
        const bool loaded = m_store->loadAll(
            kind,
            [this, kind](qint64 primaryKey, std::vector<QVariant> &&values) {
                ManagedObject *object = makeRecord(kind);
                object->m_primaryKey = primaryKey;
                registerObject(object);
                applyStoredValues(object, std::move(values), false, {});
            },
            error);
        if (!loaded)
            return false;
    }
    // Relationships once every record is registered: a folder's applications load after the folder.
    for (EntityKind kind : kSaveOrder) {
        const EntityDescription &description = entityDescription(kind);
        for (size_t relation = 0; relation < description.toMany.size(); ++relation) {
            const EntityKind target = description.toMany[relation].target;
            m_store->loadJoins(description.toMany[relation], [this, kind, target, relation](qint64 owner, qint64 key) {
                ManagedObject *ownerObject = registeredObject(kind, owner);
                ManagedObject *targetObject = registeredObject(target, key);
                if (ownerObject && targetObject)
                    ownerObject->toManyTargetsToChange(int(relation)).append(targetObject);
            });
        }
    }
    for (EntityKind kind : kSaveOrder) {
        for (ManagedObject *object : m_objects[size_t(kind)])
            object->awakeFromFetch();
    }
    return true;
}

void ManagedObjectContext::applyStoredValues(ManagedObject *object, std::vector<QVariant> &&values, bool onlyClean,
                                             const QStringList &properties)
{
    const EntityDescription &description = object->entity();
    for (size_t i = 0; i < description.attributes.size(); ++i) {
        const AttributeDescription &attribute = description.attributes[i];
        const quint32 bit = 1u << i;
        if (onlyClean && (object->m_dirty & bit))
            continue;
        if (!properties.isEmpty() && !properties.contains(QLatin1String(attribute.name)))
            continue;
        if (attribute.kind == AttributeKind::Blob) {
            // Read again on first use.
            object->leaveInFile(int(i));
            continue;
        }
        if (attribute.kind == AttributeKind::LongText) {
            object->leaveInFile(int(i));
            if (onlyClean) {
                object->primitiveValueDidChange(int(i), QVariant());
                valueDidChange(object);
                object->notifyValueChanged(QLatin1String(attribute.name));
            }
            continue;
        }
        QVariant value = std::move(values[i]);
        if (attribute.kind == AttributeKind::ToOne) {
            ManagedObject *target = value.isValid() ? registeredObject(attribute.target, value.toLongLong()) : nullptr;
            value = target ? QVariant::fromValue(target) : QVariant();
        }
        object->storeValue(int(i), value, false);
        if (onlyClean)
            object->notifyValueChanged(QLatin1String(attribute.name));
    }
}

void ManagedObjectContext::insert(ManagedObject *object)
{
    object->m_inserted = true;
    registerObject(object);
    recordChange(object);
    object->awakeFromInsert();
    Q_EMIT recordChanged(object);
    Q_EMIT objectsDidChange();
}

void ManagedObjectContext::nullifyRelationshipsTo(ManagedObject *object)
{
    for (EntityKind kind : kSaveOrder) {
        const EntityDescription &description = entityDescription(kind);
        for (size_t i = 0; i < description.attributes.size(); ++i) {
            if (description.attributes[i].kind != AttributeKind::ToOne
                || description.attributes[i].target != object->m_entity)
                continue;
            for (ManagedObject *other : m_objects[size_t(kind)]) {
                if (other->toOne(int(i)) == object)
                    other->setValueNotifying(int(i), QVariant());
            }
        }
        for (size_t relation = 0; relation < description.toMany.size(); ++relation) {
            if (description.toMany[relation].target != object->m_entity)
                continue;
            for (ManagedObject *other : m_objects[size_t(kind)]) {
                if (other->toManyTargets(int(relation)).contains(object)) {
                    QList<ManagedObject *> targets = other->toManyTargets(int(relation));
                    targets.removeAll(object);
                    other->setToMany(int(relation), targets);
                }
            }
        }
    }
}

void ManagedObjectContext::deleteObject(ManagedObject *object)
{
    if (!object || object->m_context != this || object->m_deleted)
        return;
    nullifyRelationshipsTo(object);
    // Its own to-one relationships go too, so that inverses forget it.
    const EntityDescription &description = object->entity();
    for (size_t i = 0; i < description.attributes.size(); ++i) {
        if (description.attributes[i].kind == AttributeKind::ToOne && object->toOne(int(i)))
            object->storeValue(int(i), QVariant(), false);
    }
    object->willBeRemoved();
    if (object->m_inserted) {
        // Never saved: it simply goes.
        m_changed.remove(object);
        removeObject(object);
    } else {
        object->m_deleted = true;
        recordChange(object);
        ++m_changeGeneration;
        Q_EMIT recordChanged(object);
    }
    Q_EMIT objectsDidChange();
}

void ManagedObjectContext::removeObject(ManagedObject *object)
{
    Q_EMIT recordWillBeRemoved(object);
    ++m_changeGeneration;
    auto &objects = m_objects[size_t(object->m_entity)];
    objects.erase(std::remove(objects.begin(), objects.end(), object), objects.end());
    if (object->m_primaryKey != 0)
        m_byKey[size_t(object->m_entity)].remove(object->m_primaryKey);
    if (object->m_entity == EntityKind::Snippet)
        m_abbreviationIndex->remove(object, object->value(QStringLiteral("abbreviation")).toString());
    m_changed.remove(object);
    object->m_context = nullptr;
    object->m_deleted = true;
    destroyLater(object);
}

// Records that left their context, destroyed when the event loop next
// deletes what was left for later: code that is still running with one in
// hand (a signal's receivers, the caller of a save) finishes first.
class ManagedObjectContext::RemovedRecords : public QObject
{
public:
    ~RemovedRecords() override
    {
        for (ManagedObject *record : records)
            delete record;
    }
    std::vector<ManagedObject *> records;
};

void ManagedObjectContext::destroyLater(ManagedObject *object)
{
    // One batch for every record removed until it goes: a merge removes thousands.
    RemovedRecords *batch = m_removedRecords.data();
    if (!batch) {
        batch = new RemovedRecords;
        batch->deleteLater();
        m_removedRecords = batch;
    }
    batch->records.push_back(object);
}

void ManagedObjectContext::objectDidChange(ManagedObject *object)
{
    if (object->m_context == this)
        recordChange(object);
}

void ManagedObjectContext::recordChange(ManagedObject *object)
{
    // Told once per record and save, not once per changed value.
    if (m_changed.contains(object))
        return;
    m_changed.insert(object);
    Q_EMIT changeRecorded();
}

QVariant ManagedObjectContext::storedValue(const ManagedObject *object, int index)
{
    if (!m_store || object->m_primaryKey == 0)
        return {};
    const EntityKind kind = object->m_entity;
    if (entityDescription(kind).attributes[size_t(index)].kind != AttributeKind::LongText)
        return m_store->loadValue(kind, object->m_primaryKey, index).value_or(QVariant());
    // A pass over many records (a search, a count at launch) reads the column
    // a block of rows at a time instead of row by row; what it read is
    // forgotten when its turn is over, but the last block, which a pass made
    // in slices goes on from in the next turn.
    const auto key = std::make_pair(int(kind), index);
    const qint64 block = object->m_primaryKey / kRowsReadTogether;
    auto column = m_columnsReadThisTurn.find(key);
    if (column == m_columnsReadThisTurn.end()) {
        forgetReadValuesAfterThisTurn();
        const qint64 kept = keptBlock(key);
        if (kept != block && ++m_valuesReadThisTurn <= kValuesReadOneByOnePerTurn)
            return m_store->loadValue(kind, object->m_primaryKey, index).value_or(QVariant());
        // The pass goes on from the block it read last.
        const auto last = m_lastBlocksRead.find(key);
        column = m_columnsReadThisTurn.emplace(key, kept < 0 ? ColumnRead() : std::move(last->second)).first;
        if (kept >= 0)
            m_lastBlocksRead.erase(last);
    }
    ColumnRead &read = column->second;
    const auto found = read.values.constFind(object->m_primaryKey);
    if (found != read.values.cend())
        return found.value();
    if (read.whole || read.blocksHeld.contains(block))
        return {}; // no such row in the file
    const auto keep
        = [&read](qint64 primaryKey, QVariant &&value) { read.values.insert(primaryKey, std::move(value)); };
    if (read.blocksRead.contains(block)) {
        // The pass goes back and forth: the whole column serves it better than blocks read again and again.
        read.values.clear();
        read.blocksHeld.clear();
        read.whole = true;
        ++m_wholeColumnsRead;
        m_store->loadColumn(kind, index, keep);
        return read.values.value(object->m_primaryKey);
    }
    if (read.blocksHeld.size() >= kBlocksHeld) {
        read.values.clear();
        read.blocksHeld.clear();
    }
    read.blocksHeld.insert(block);
    read.blocksRead.insert(block);
    read.lastBlock = block;
    m_store->loadColumnRows(kind, index, block * kRowsReadTogether, (block + 1) * kRowsReadTogether, keep);
    return read.values.value(object->m_primaryKey);
}

void ManagedObjectContext::forgetReadValuesAfterThisTurn()
{
    if (m_forgetReadValuesScheduled)
        return;
    m_forgetReadValuesScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_forgetReadValuesScheduled = false;
        keepLastBlocksRead();
    });
}

void ManagedObjectContext::keepLastBlocksRead()
{
    m_lastBlocksRead.clear();
    for (auto &[key, read] : m_columnsReadThisTurn) {
        if (read.whole || read.lastBlock < 0)
            continue;
        ColumnRead kept;
        kept.lastBlock = read.lastBlock;
        kept.blocksHeld.insert(read.lastBlock);
        kept.blocksRead.insert(read.lastBlock);
        for (auto value = read.values.begin(); value != read.values.end(); ++value) {
            if (value.key() / kRowsReadTogether == read.lastBlock)
                kept.values.insert(value.key(), std::move(value.value()));
        }
        m_lastBlocksRead.emplace(key, std::move(kept));
    }
    m_columnsReadThisTurn.clear();
    m_valuesReadThisTurn = 0;
    m_lastBlocksChecked = false;
}

void ManagedObjectContext::forgetReadValues()
{
    m_columnsReadThisTurn.clear();
    m_lastBlocksRead.clear();
    m_valuesReadThisTurn = 0;
}

qint64 ManagedObjectContext::keptBlock(const std::pair<int, int> &column)
{
    const auto kept = m_lastBlocksRead.find(column);
    if (kept == m_lastBlocksRead.end())
        return -1;
    // Once a turn: another writer's change is read from the file, not from what was kept.
    if (!m_lastBlocksChecked) {
        m_lastBlocksChecked = true;
        if (storeChangedElsewhere()) {
            m_lastBlocksRead.clear();
            return -1;
        }
    }
    return kept->second.lastBlock;
}

bool ManagedObjectContext::save(QString *error)
{
    if (m_changed.isEmpty())
        return true;
    if (!m_store || m_refusesSaves) {
        *error = m_unavailableReason.isEmpty() ? tr("The snippet store is not open.") : m_unavailableReason;
        return false;
    }
    std::vector<ManagedObject *> changed(m_changed.begin(), m_changed.end());
    std::sort(changed.begin(), changed.end(), [](const ManagedObject *a, const ManagedObject *b) {
        if (a->m_entity != b->m_entity)
            return std::find(kSaveOrder.begin(), kSaveOrder.end(), a->m_entity)
                < std::find(kSaveOrder.begin(), kSaveOrder.end(), b->m_entity);
        return a->m_order < b->m_order;
    });

    QHash<const ManagedObject *, qint64> newKeys;
    newKeys.reserve(qsizetype(changed.size()));
    const auto keyOf = [&newKeys](const ManagedObject *object) -> qint64 {
        return object->m_primaryKey != 0 ? object->m_primaryKey : newKeys.value(object);
    };
    const auto columnValues = [&keyOf](const ManagedObject *object) {
        const EntityDescription &description = object->entity();
        std::vector<QVariant> values(description.attributes.size());
        for (size_t i = 0; i < values.size(); ++i) {
            if (description.attributes[i].kind != AttributeKind::ToOne) {
                values[i] = object->m_values.value(int(i));
                continue;
            }
            const ManagedObject *target = object->toOne(int(i));
            const qint64 key = target ? keyOf(target) : 0;
            values[i] = key != 0 ? QVariant(key) : QVariant();
        }
        return values;
    };

    if (!m_store->begin(error))
        return false;
    QList<HistoryChange> history;
    history.reserve(qsizetype(changed.size()));
    bool ok = true;
    for (ManagedObject *object : changed) {
        if (!ok)
            break;
        HistoryChange change;
        change.entity = object->m_entity;
        if (object->m_deleted) {
            ok = m_store->deleteRow(object->m_entity, object->m_primaryKey, error);
            change.type = ChangeType::Delete;
            change.objectId = object->m_primaryKey;
        } else if (object->m_inserted) {
            const auto key = m_store->insertRow(object->m_entity, columnValues(object), error);
            ok = key.has_value();
            newKeys.insert(object, key.value_or(0));
            change.type = ChangeType::Insert;
            change.objectId = key.value_or(0);
        } else {
            std::vector<int> dirty;
            for (size_t i = 0; i < object->entity().attributes.size(); ++i) {
                if (object->m_dirty & (1u << i))
                    dirty.push_back(int(i));
            }
            ok = m_store->updateRow(object->m_entity, object->m_primaryKey, dirty, columnValues(object), error);
            change.type = ChangeType::Update;
            change.objectId = object->m_primaryKey;
            change.updatedProperties = object->changedKeys();
        }
        history << change;
    }
    // Join tables once every record has its key.
    for (ManagedObject *object : changed) {
        if (!ok || object->m_deleted)
            continue;
        const EntityDescription &description = object->entity();
        for (size_t relation = 0; ok && relation < description.toMany.size(); ++relation) {
            if (!object->m_inserted && !(object->m_dirty & (1u << description.toManyBit(int(relation)))))
                continue;
            // Keys are never reused and join rows go with their owner: a new
            // record without targets has nothing to write or clear (an import
            // of thousands of snippets ran two statements each for nothing).
            if (object->m_inserted && object->toManyTargets(int(relation)).isEmpty())
                continue;
            QList<qint64> targets;
            for (const ManagedObject *target : object->toManyTargets(int(relation))) {
                if (const qint64 key = keyOf(target))
                    targets << key;
            }
            ok = m_store->replaceJoins(description.toMany[relation], keyOf(object), targets, error);
        }
    }
    ok = ok && m_store->addHistory(m_author, history, error).has_value();
    ok = ok && m_store->commit(error);
    if (!ok) {
        m_store->rollback();
        return false;
    }

    for (ManagedObject *object : changed) {
        if (object->m_deleted) {
            removeObject(object);
            continue;
        }
        const quint32 written = object->m_inserted ? ~quint32(0) : object->m_dirty;
        if (object->m_inserted) {
            object->m_primaryKey = newKeys.value(object);
            object->m_inserted = false;
            m_byKey[size_t(object->m_entity)].insert(object->m_primaryKey, object);
        }
        object->m_dirty = 0;
        // Saved, a long text is read from the file again when used, and so
        // is a blob just written: an import of many pictures would otherwise
        // keep every archive it wrote, which a start never reads.
        const EntityDescription &description = object->entity();
        for (size_t i = 0; i < description.attributes.size(); ++i) {
            const AttributeKind kind = description.attributes[i].kind;
            if (kind == AttributeKind::LongText || (kind == AttributeKind::Blob && (written & (1u << i))))
                object->leaveInFile(int(i));
        }
    }
    m_changed.clear();
    forgetReadValues();
    Q_EMIT didSave();
    return true;
}

bool ManagedObjectContext::storeChangedElsewhere()
{
    if (!m_store)
        return false;
    const auto version = m_store->dataVersion();
    return version && *version != m_lastDataVersion;
}

void ManagedObjectContext::refreshToMany(ManagedObject *object, const QStringList &properties, bool onlyClean)
{
    const EntityDescription &description = object->entity();
    for (size_t relation = 0; relation < description.toMany.size(); ++relation) {
        const ToManyDescription &toMany = description.toMany[relation];
        if (!properties.isEmpty() && !properties.contains(QLatin1String(toMany.name)))
            continue;
        if (onlyClean && (object->m_dirty & (1u << description.toManyBit(int(relation)))))
            continue;
        QList<ManagedObject *> targets;
        for (qint64 key : m_store->joinTargets(toMany, object->m_primaryKey)) {
            if (ManagedObject *target = registeredObject(toMany.target, key))
                targets << target;
        }
        object->toManyTargetsToChange(int(relation)) = targets;
        object->notifyValueChanged(QLatin1String(toMany.name));
    }
}

void ManagedObjectContext::resumeMergingAfter(qint64 transactionId)
{
    // A mark beyond the store's history belongs to another file (a restored
    // backup): following it would skip that file's new transactions.
    if (m_store && transactionId <= m_store->lastHistoryTransactionId())
        m_lastMergedTransaction = std::max(m_lastMergedTransaction, transactionId);
}

QList<HistoryTransaction> ManagedObjectContext::mergeChangesFromOtherWriters()
{
    QList<HistoryTransaction> merged;
    if (!m_store)
        return merged;
    forgetReadValues();
    m_lastDataVersion = m_store->dataVersion().value_or(-1);
    const QList<HistoryTransaction> transactions = m_store->historySince(m_lastMergedTransaction);
    for (const HistoryTransaction &transaction : transactions) {
        m_lastMergedTransaction = std::max(m_lastMergedTransaction, transaction.id);
        if (transaction.author != m_author)
            merged << transaction;
    }
    if (merged.isEmpty())
        return merged;

    // Inserts first, so that relationships between new records resolve.
    QList<ManagedObject *> insertedHere;
    for (const HistoryTransaction &transaction : merged) {
        for (const HistoryChange &change : transaction.changes) {
            if (change.type != ChangeType::Insert || registeredObject(change.entity, change.objectId))
                continue;
            ManagedObject *object = makeRecord(change.entity);
            object->m_primaryKey = change.objectId;
            registerObject(object);
            insertedHere << object;
        }
    }
    QList<ManagedObject *> gone;
    for (const HistoryTransaction &transaction : merged) {
        for (const HistoryChange &change : transaction.changes) {
            ManagedObject *object = registeredObject(change.entity, change.objectId);
            if (!object || object->m_deleted)
                continue;
            if (change.type == ChangeType::Delete) {
                gone << object;
                continue;
            }
            const bool fresh = insertedHere.contains(object);
            std::vector<QVariant> values;
            if (!m_store->loadRow(change.entity, change.objectId, values)) {
                // Deleted again by a later transaction.
                if (fresh)
                    gone << object;
                continue;
            }
            const QStringList properties = fresh ? QStringList() : change.updatedProperties;
            applyStoredValues(object, std::move(values), !fresh, properties);
            refreshToMany(object, properties, !fresh);
            if (!fresh)
                object->notifyObjectChanged();
            Q_EMIT recordChanged(object);
        }
    }
    for (ManagedObject *object : gone) {
        if (object->m_context != this)
            continue;
        nullifyRelationshipsTo(object);
        object->willBeRemoved();
        removeObject(object);
    }
    Q_EMIT objectsDidChange();
    return merged;
}
