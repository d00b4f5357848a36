/*
 * Exercises the type-keyed Registry in two roles: owner of controllers and holder of shared
 * interfaces. Controller tests register a factory or a ready instance, look it up or remove it,
 * then read three global counters for constructions, starts and closings. Interface tests serve a
 * small greeter and watch which object answers, and when it is released. Each test builds a
 * TestEnvironment before touching the Registry.
 */
#include "app/core/base_controller.h"
#include "app/core/registry.h"
#include "tests/support/test_environment.h"

#include <QTest>

namespace {
// Globals rather than members, because a controller may be made inside a factory or be gone by the
// time its count is checked.
int g_made = 0;
int g_started = 0;
int g_closed = 0;
} // namespace

class CountingController : public BaseController
{
    Q_OBJECT
public:
    explicit CountingController(QString tag) : tag(std::move(tag)) { ++g_made; }
    QString tag;

protected:
    void onStart() override
    {
        // Counted before the check below, since a failing QCOMPARE returns from the hook at once.
        ++g_started;
        // A start hook that looks itself up finds the registered instance, not a new one.
        QCOMPARE(Registry::find<CountingController>(), this);
    }
    void onClosing() override { ++g_closed; }
};

class Greeter
{
public:
    virtual ~Greeter() = default;
    virtual QString name() const = 0;
};

class NamedGreeter : public Greeter
{
public:
    explicit NamedGreeter(QString name) : m_name(std::move(name)) {}
    QString name() const override { return m_name; }

private:
    QString m_name;
};

class RegistryTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QTest runs this before each test function and each data row, so every row counts from zero.
    void init() { g_made = g_started = g_closed = 0; }
    void lazyFactoryRunsAtFirstLookUp();
    void firstRegistrationWins_data();
    void firstRegistrationWins();
    void removeRunsCloseHook();
    void servedInterfaceLatestWinsAndScopeWithdraws();
};

void RegistryTest::lazyFactoryRunsAtFirstLookUp()
{
    TestEnvironment env;
    Registry::put<CountingController>([]() { return new CountingController(QStringLiteral("lazy")); });
    QVERIFY(Registry::isRegistered<CountingController>());
    // Being registered is not being made: put keeps the factory, and only find runs it.
    QCOMPARE(g_made, 0);
    auto* first = Registry::find<CountingController>();
    QVERIFY(first);
    QCOMPARE(first->tag, QStringLiteral("lazy"));
    QCOMPARE(Registry::find<CountingController>(), first);
    QCOMPARE(g_made, 1);
    QCOMPARE(g_started, 1);
    QVERIFY(first->isStarted());
}

void RegistryTest::firstRegistrationWins_data()
{
    QTest::addColumn<QStringList>("order"); // "lazy:<tag>" or "instance:<tag>"
    QTest::addColumn<QString>("winner");
    QTest::addColumn<int>("made");
    QTest::newRow("two lazy puts") << QStringList{"lazy:a", "lazy:b"} << "a" << 1;
    QTest::newRow("instance, then lazy") << QStringList{"instance:a", "lazy:b"} << "a" << 1;
    // Both instances are built by the test itself before the Registry sees them, so two are made
    // although one is kept.
    QTest::newRow("two instances: the second is dropped")
        << QStringList{"instance:a", "instance:b"} << "a" << 2;
    // Here b is made by the test and a by the later look-up. The single start expected shows that
    // b is never started.
    QTest::newRow("lazy, then instance") << QStringList{"lazy:a", "instance:b"} << "a" << 2;
}

void RegistryTest::firstRegistrationWins()
{
    QFETCH(QStringList, order);
    QFETCH(QString, winner);
    QFETCH(int, made);
    TestEnvironment env;
    // A QPointer turns null when its object is deleted, so the last loop can test a dropped
    // instance without touching freed memory.
    QList<QPointer<CountingController>> given;
    for (const QString& step : order) {
        // Takes what follows the first colon, so "lazy:a" gives "a". The factory copies the tag
        // because it may run after this pass of the loop.
        const QString tag = step.section(QLatin1Char(':'), 1);
        if (step.startsWith(QLatin1String("lazy")))
            Registry::put<CountingController>([tag]() { return new CountingController(tag); });
        else {
            auto* instance = new CountingController(tag);
            given << instance;
            Registry::putInstance<CountingController>(instance);
        }
    }
    // The look-up must precede the counts: with two lazy puts nothing has been made until here.
    QCOMPARE(Registry::find<CountingController>()->tag, winner);
    QCOMPARE(g_made, made);
    QCOMPARE(g_started, 1);
    // A given instance that lost is deleted at once, not leaked.
    for (const auto& instance : given)
        QVERIFY(instance.isNull() || instance == Registry::find<CountingController>());
}

void RegistryTest::removeRunsCloseHook()
{
    TestEnvironment env;
    auto* controller =
        Registry::putInstance<CountingController>(new CountingController(QStringLiteral("page")));
    controller->setScrollOffset(120);
    QPointer<CountingController> guard(controller);
    Registry::remove<CountingController>();
    QCOMPARE(g_closed, 1);
    // Still readable after remove, so the deletion has to come later than the close. The offset
    // has gone from 120 back to 0.
    QCOMPARE(controller->scrollOffset(), 0);
    QVERIFY(!Registry::isRegistered<CountingController>());
    QVERIFY(waitUntil([&]() { return guard.isNull(); }));
    // A page opened again registers and starts a new controller.
    Registry::putInstance<CountingController>(new CountingController(QStringLiteral("again")));
    QCOMPARE(g_started, 2);
}

void RegistryTest::servedInterfaceLatestWinsAndScopeWithdraws()
{
    // Declared outside the block so that it can be asked after the environment is gone.
    std::weak_ptr<Greeter> outlived;
    {
        TestEnvironment env;
        QVERIFY(!Registry::service<Greeter>());
        auto page = std::make_shared<NamedGreeter>(QStringLiteral("page"));
        outlived = page;
        Registry::serve<Greeter>(page);
        // From here the Registry's reference alone keeps the greeter alive.
        page.reset();
        QCOMPARE(Registry::service<Greeter>()->name(), QStringLiteral("page"));
        {
            Registry::Serving<Greeter> fake(std::make_shared<NamedGreeter>(QStringLiteral("fake")));
            QCOMPARE(Registry::service<Greeter>()->name(), QStringLiteral("fake"));
        }
        // The scope withdraws its own; the one served before it is not brought back.
        QVERIFY(!Registry::isServed<Greeter>());
        Registry::serve<Greeter>(std::make_shared<NamedGreeter>(QStringLiteral("rebuilt")));
        QCOMPARE(Registry::service<Greeter>()->name(), QStringLiteral("rebuilt"));
    }
    // The fixture's clear forgets what the test served.
    QVERIFY(!Registry::isServed<Greeter>());
    QVERIFY(outlived.expired());
}

QTEST_GUILESS_MAIN(RegistryTest)
#include "tst_registry.moc"
