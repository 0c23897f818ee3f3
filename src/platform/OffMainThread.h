#pragma once

#include <QObject>
#include <QThread>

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

// Runs `work` and hands its result to `done` at once when `atOnce` (work that
// is quick: the caller sees its end before it goes on), else as
// runOffMainThread does.
template <typename Result>
void runAtOnceOrOffMainThread(bool atOnce, QObject *receiver, std::function<Result()> work,
                              std::function<void(Result)> done)
{
    if (atOnce)
        done(work());
    else
        runOffMainThread<Result>(receiver, std::move(work), std::move(done));
}
