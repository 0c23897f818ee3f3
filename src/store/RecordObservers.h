#pragma once

#include "store/ManagedObjectContext.h"
#include "store/RecordPointer.h"

#include <QObject>

#include <type_traits>

// Connections of a receiver to one record's changes, made on the context's
// signals: `slot` runs for that record only, and no more once it is destroyed.
// Each connection goes with the receiver or the context, or by
// QObject::disconnect. A record outside any context tells nobody.

// `slot(key)` or `slot()` after an attribute or relationship of `record` was
// changed with change notification.
template <typename Slot>
QMetaObject::Connection connectRecordValueChanged(ManagedObject *record, const QObject *receiver, Slot slot)
{
    if (!record || !record->managedObjectContext())
        return {};
    return QObject::connect(record->managedObjectContext(), &ManagedObjectContext::recordValueChanged, receiver,
                            [watched = RecordPointer<ManagedObject>(record),
                             slot = std::move(slot)](ManagedObject *changed, const QString &key) {
                                if (changed != watched.data())
                                    return;
                                if constexpr (std::is_invocable_v<Slot, const QString &>)
                                    slot(key);
                                else
                                    slot();
                            });
}

// `slot()` when observers of `record` should read it again.
template <typename Slot>
QMetaObject::Connection connectRecordObjectChanged(ManagedObject *record, const QObject *receiver, Slot slot)
{
    if (!record || !record->managedObjectContext())
        return {};
    return QObject::connect(
        record->managedObjectContext(), &ManagedObjectContext::recordObjectChanged, receiver,
        [watched = RecordPointer<ManagedObject>(record), slot = std::move(slot)](ManagedObject *changed) {
            if (changed == watched.data())
                slot();
        });
}
