#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

// Runs `work` on a thread of its own and hands its result to `done` on the
// thread of `receiver`, through its event loop, unless the receiver is gone
// by then. Work on files from outside and on long texts runs here, so that
// however big they are the windows keep taking input.
template <typename Result>
void runOffMainThread(QObject *receiver, std::function<Result()> work, std::function<void(Result)> done)
{
    auto result = std::make_shared<std::optional<Result>>();
    QThread *worker = QThread::create([result, work = std::move(work)] { result->emplace(work()); });
    QObject::connect(worker, &QThread::finished, receiver, [result, done = std::move(done)] {
        if (*result)
            done(std::move(**result));
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

// The same on a thread of `pool`, for a receiver on the main thread: work
// that comes in parts (an import's portions) keeps to the pool's thread, and
// so to one memory arena of the allocator, which keeps the free memory at the
// top of every arena it has.
template <typename Result>
void runOnPool(QThreadPool &pool, QObject *receiver, std::function<Result()> work, std::function<void(Result)> done)
{
    pool.start([to = QPointer<QObject>(receiver), work = std::move(work), done = std::move(done)]() mutable {
        auto result = std::make_shared<Result>(work());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [to, result, done = std::move(done)] {
                if (to)
                    done(std::move(*result));
            },
            Qt::QueuedConnection);
    });
}

// Runs `work` and hands its result to `done` at once when `atOnce` (work that
// is quick: the caller sees its end before it goes on), else as runOnPool
// does.
template <typename Result>
void runAtOnceOrOnPool(bool atOnce, QThreadPool &pool, QObject *receiver, std::function<Result()> work,
                       std::function<void(Result)> done)
{
    if (atOnce)
        done(work());
    else
        runOnPool<Result>(pool, receiver, std::move(work), std::move(done));
}
