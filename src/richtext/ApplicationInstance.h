#pragma once

#include <QCoreApplication>
#include <QPointer>

// The one `T` of the running application, made on first use as its child
// (`T` takes the parent in its constructor), and made again for an
// application made again, as tests do.
template <typename T> T &applicationInstance()
{
    static QPointer<T> instance;
    T *made = instance.data();
    if (!made) {
        made = new T(QCoreApplication::instance());
        instance = made;
    }
    return *made;
}
