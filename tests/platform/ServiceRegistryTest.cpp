/*
 * Exercises ServiceRegistry's process-wide lookup by type. A service installed under an interface
 * type is found by that type, uninstall removes one service and clear removes all. The test clears
 * first so nothing installed earlier in the process can leak in.
 */
#include "platform/ServiceRegistry.h"

#include "support/TestEnvironment.h"

namespace {

struct Greeter {
    virtual ~Greeter() = default;
    virtual QString greet() const = 0;
};

struct FakeGreeter : Greeter {
    QString greet() const override { return QStringLiteral("hello"); }
};

struct Counter {
    int value = 0;
};

TEST(ServiceRegistryTest, servicesAreFoundByTheirInterfaceAndCleared)
{
    ServiceRegistry::clear();
    EXPECT_EQ(ServiceRegistry::get<Greeter>(), nullptr);

    // The explicit Greeter type lets lookup by the interface find the FakeGreeter; Counter's type
    // is deduced from the pointer.
    ServiceRegistry::install<Greeter>(std::make_shared<FakeGreeter>());
    ServiceRegistry::install(std::make_shared<Counter>());
    ASSERT_NE(ServiceRegistry::get<Greeter>(), nullptr);
    EXPECT_EQ(ServiceRegistry::get<Greeter>()->greet(), QStringLiteral("hello"));
    // Writing through one get and reading through another shows that both return the same shared
    // object.
    ServiceRegistry::get<Counter>()->value = 3;
    EXPECT_EQ(ServiceRegistry::get<Counter>()->value, 3);

    ServiceRegistry::uninstall<Greeter>();
    EXPECT_EQ(ServiceRegistry::get<Greeter>(), nullptr);
    ServiceRegistry::clear();
    EXPECT_EQ(ServiceRegistry::get<Counter>(), nullptr);
}

} // namespace
