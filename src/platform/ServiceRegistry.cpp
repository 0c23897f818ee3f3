#include "platform/ServiceRegistry.h"

void ServiceRegistry::clear()
{
    // Destroy the services outside the lock: a destructor may look up another service.
    std::unordered_map<std::type_index, std::shared_ptr<void>> dropped;
    {
        QMutexLocker lock(&mutex());
        dropped.swap(services());
    }
}

std::unordered_map<std::type_index, std::shared_ptr<void>> &ServiceRegistry::services()
{
    static std::unordered_map<std::type_index, std::shared_ptr<void>> registry;
    return registry;
}

QMutex &ServiceRegistry::mutex()
{
    static QMutex registryMutex;
    return registryMutex;
}
