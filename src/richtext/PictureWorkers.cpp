/*
 * Keeps one pool of two decoding threads per application, reached through applicationInstance, and
 * sends each decode's result back through a queued call on the pool's owner.
 */
#include "richtext/PictureWorkers.h"

#include "richtext/ApplicationInstance.h"

#include <QThreadPool>

namespace {

constexpr int workerCount = 2;

// The pool, and where the results go: it outlives every decode it runs.
class Workers : public QObject
{
public:
    explicit Workers(QObject *parent)
        : QObject(parent)
    {
        m_pool.setMaxThreadCount(workerCount);
    }

    ~Workers() override
    {
        // Drops the decodes still waiting, then waits for the running ones, before the pool goes.
        m_pool.clear();
        m_pool.waitForDone();
    }

    QThreadPool &pool() { return m_pool; }

private:
    QThreadPool m_pool;
};

} // namespace

namespace PictureWorkers {

void run(std::function<std::function<void()>()> decode, int priority)
{
    Workers &workers = applicationInstance<Workers>();
    workers.pool().start(
        [&workers, decode = std::move(decode)] {
            // decode() runs on the worker. The function it returns is queued to the Workers
            // object's thread.
            QMetaObject::invokeMethod(&workers, decode(), Qt::QueuedConnection);
        },
        priority);
}

} // namespace PictureWorkers
