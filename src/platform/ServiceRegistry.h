#pragma once

#include <QMutex>

#include <memory>
#include <typeindex>
#include <unordered_map>

// The one place where controllers find their platform services (clipboard,
// key synthesis, notifications, ...). The application installs the Linux
// implementations at start-up; tests install recording fakes, so every
// controller runs without a display, a keyring or a sound card.
//
// Services are keyed by their interface type:
//   ServiceRegistry::install<Clipboard>(std::make_shared<QtClipboard>());
//   Clipboard *clipboard = ServiceRegistry::get<Clipboard>();
class ServiceRegistry
{
public:
    template <typename Interface> static void install(std::shared_ptr<Interface> service)
    {
        QMutexLocker lock(&mutex());
        services()[std::type_index(typeid(Interface))] = std::move(service);
    }

    // The installed service, or nullptr when none is installed.
    template <typename Interface> static Interface *get()
    {
        QMutexLocker lock(&mutex());
        const auto found = services().find(std::type_index(typeid(Interface)));
        if (found == services().end())
            return nullptr;
        return static_cast<Interface *>(found->second.get());
    }

    template <typename Interface> static void uninstall()
    {
        QMutexLocker lock(&mutex());
        services().erase(std::type_index(typeid(Interface)));
    }

    // Drops every service; tests call it between cases.
    static void clear();

private:
    static std::unordered_map<std::type_index, std::shared_ptr<void>> &services();
    static QMutex &mutex();
};
