/*
 * Runs the application's event bus through a live event loop and checks what subscribers get, in
 * which order and for how long. Each test builds a TestEnvironment, subscribes lambdas that write
 * into local variables, posts with postAppEvent() and then calls drain(), since nothing arrives
 * until the loop turns. A subscription is tied to a context QObject, and the tests end one by
 * deleting that object or by cancelling its id.
 */
#include "app/core/enums.h"
#include "app/core/event_bus.h"
#include "tests/support/test_environment.h"

#include <QCoreApplication>
#include <QTest>
#include <memory>

namespace {
struct NumberEvent
{
    int value;
};
struct TextEvent
{
    QString text;
};

// Several rounds also give a turn to events that a subscriber posts while an earlier one is being
// handled.
void drain()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}
} // namespace

class EventBusTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void deliversLaterInPostingOrder();
    void postFromSubscriberWaitsForTheCurrentEvent();
    void typeFilterKeepsClassesApart();
    void deadContextEndsSubscription();
    void contextDyingDuringDeliveryIsSafe();
    void eventBeforeAnySubscriberIsLost();
    void cancelEndsSubscription();
};

void EventBusTest::deliversLaterInPostingOrder()
{
    TestEnvironment env;
    QObject context;
    QStringList seen;
    eventsOfType<NumberEvent>().subscribe(
        &context, [&](const NumberEvent& e) { seen << QStringLiteral("a%1").arg(e.value); });
    eventsOfType<NumberEvent>().subscribe(
        &context, [&](const NumberEvent& e) { seen << QStringLiteral("b%1").arg(e.value); });
    postAppEvent(NumberEvent{1});
    postAppEvent(NumberEvent{2});
    QVERIFY2(seen.isEmpty(), "posting must not call subscribers in the poster's stack");
    drain();
    // Event 1 reaches both subscribers before event 2 reaches either, and within one event the
    // earlier subscriber goes first.
    QCOMPARE(seen, QStringList({"a1", "b1", "a2", "b2"}));
}

void EventBusTest::postFromSubscriberWaitsForTheCurrentEvent()
{
    TestEnvironment env;
    QObject context;
    QStringList seen;
    eventsOfType<NumberEvent>().subscribe(&context, [&](const NumberEvent& e) {
        seen << QStringLiteral("first%1").arg(e.value);
        // The guard ends the chain: the handler posts 2 while handling 1, and event 2 posts
        // nothing more.
        if (e.value == 1)
            postAppEvent(NumberEvent{2});
    });
    eventsOfType<NumberEvent>().subscribe(
        &context, [&](const NumberEvent& e) { seen << QStringLiteral("second%1").arg(e.value); });
    postAppEvent(NumberEvent{1});
    drain();
    // A nested delivery would give first1, first2, second2, second1 instead.
    QCOMPARE(seen, QStringList({"first1", "second1", "first2", "second2"}));
}

void EventBusTest::typeFilterKeepsClassesApart()
{
    TestEnvironment env;
    QObject context;
    QList<int> numbers;
    QStringList texts;
    QList<AppNotice> notices;
    eventsOfType<NumberEvent>().subscribe(&context, [&](const NumberEvent& e) { numbers << e.value; });
    eventsOfType<TextEvent>().subscribe(&context, [&](const TextEvent& e) { texts << e.text; });
    eventsOfType<AppNoticeEvent>().subscribe(&context, [&](const AppNoticeEvent& e) { notices << e.notice; });
    postAppEvent(TextEvent{QStringLiteral("x")});
    postAppEvent(NumberEvent{7});
    postAppEvent(AppNoticeEvent{AppNotice::contextOk});
    postAppEvent(TextEvent{QStringLiteral("y")});
    drain();
    // Each type fills its own list, and the two texts keep their order although other types were
    // posted between them.
    QCOMPARE(numbers, QList<int>({7}));
    QCOMPARE(texts, QStringList({"x", "y"}));
    QCOMPARE(notices, QList<AppNotice>({AppNotice::contextOk}));
}

void EventBusTest::deadContextEndsSubscription()
{
    TestEnvironment env;
    QObject survivor;
    auto doomed = std::make_unique<QObject>();
    QList<int> survivorSeen;
    int doomedCalls = 0;
    eventsOfType<NumberEvent>().subscribe(doomed.get(), [&](const NumberEvent&) { ++doomedCalls; });
    eventsOfType<NumberEvent>().subscribe(&survivor, [&](const NumberEvent& e) { survivorSeen << e.value; });
    postAppEvent(NumberEvent{1}); // queued while the context still lives
    // Deleting the context before the loop turns must also stop event 1, although it was posted
    // while the subscription was in force.
    doomed.reset();
    drain();
    postAppEvent(NumberEvent{2});
    drain();
    QCOMPARE(doomedCalls, 0);
    QCOMPARE(survivorSeen, QList<int>({1, 2}));
    // The dead context's entry must be gone from the bus itself, not merely skipped; the
    // survivor's is the one left.
    QCOMPARE(EventBus::instance().subscriberCount(), 1);
}

void EventBusTest::contextDyingDuringDeliveryIsSafe()
{
    TestEnvironment env;
    QObject killer;
    // A raw pointer, because the killer's lambda deletes the object in the middle of a delivery.
    auto* victim = new QObject();
    QStringList seen;
    // Subscribed before the victim, so it runs first and the victim's turn in the same event comes
    // after its context is gone.
    eventsOfType<NumberEvent>().subscribe(&killer, [&](const NumberEvent&) {
        seen << QStringLiteral("killer");
        delete victim;
        victim = nullptr;
        // A subscriber added during delivery waits for the next event.
        eventsOfType<NumberEvent>().subscribe(&killer,
                                              [&](const NumberEvent&) { seen << QStringLiteral("late"); });
    });
    eventsOfType<NumberEvent>().subscribe(victim,
                                          [&](const NumberEvent&) { seen << QStringLiteral("victim"); });
    postAppEvent(NumberEvent{1});
    drain();
    QCOMPARE(seen, QStringList({"killer"}));
}

void EventBusTest::eventBeforeAnySubscriberIsLost()
{
    TestEnvironment env;
    postAppEvent(NumberEvent{1});
    drain();
    QObject context;
    QList<int> seen;
    eventsOfType<NumberEvent>().subscribe(&context, [&](const NumberEvent& e) { seen << e.value; });
    // This second drain would expose an event kept back for later subscribers.
    drain();
    QVERIFY(seen.isEmpty());
    postAppEvent(NumberEvent{2});
    drain();
    QCOMPARE(seen, QList<int>({2}));
}

void EventBusTest::cancelEndsSubscription()
{
    TestEnvironment env;
    QObject context;
    int calls = 0;
    const auto id = eventsOfType<NumberEvent>().subscribe(&context, [&](const NumberEvent&) { ++calls; });
    postAppEvent(NumberEvent{1});
    // The event is already queued here, so cancelling must take effect at delivery and not just
    // for later posts.
    EventBus::instance().cancel(id);
    drain();
    QCOMPARE(calls, 0);
}

QTEST_GUILESS_MAIN(EventBusTest)
#include "tst_event_bus.moc"
