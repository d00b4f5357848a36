/*
 * Follows a link from a second start of the program to the code that opens it. Text goes through
 * forwardToRunning to a LocalLinkServer listening under the same scheme, IncomingLinkListener
 * passes what the server accepts to the registered SharedLinkOpener, and the last test does the
 * sending with the real binary. What arrives is waited for with a time limit, after the receiving
 * side has been set up. Two of the tests use a scheme of their own process, the last one the real
 * scheme.
 */
#include "app/core/registry.h"
#include "app/core/shared_link_opener.h"
#include "app/shell/home_controller.h"
#include "app/shell/incoming_link_listener.h"
#include "plugins/deep_links/local_link_server.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/test_environment.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace {
class RecordingOpener : public SharedLinkOpener
{
public:
    void openSharedLink(const QString& link) override { links << link; }
    QStringList links;
};

// The process id keeps test processes that run side by side apart: process 4321 listens under
// velmoratest4321.
QString testScheme()
{
    return QStringLiteral("velmoratest%1").arg(QCoreApplication::applicationPid());
}
} // namespace

class DeepLinksTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void forwardedTextIsChecked_data();
    void forwardedTextIsChecked();
    void linksReachTheOpener();
    void secondStartForwardsItsLinkAndEnds();
};

void DeepLinksTest::forwardedTextIsChecked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("app link") << testScheme() + QStringLiteral(":song?id=12") << true;
    QTest::newRow("web address") << QStringLiteral("https://example.org/") << false;
    QTest::newRow("plain text") << QStringLiteral("hello") << false;
    QTest::newRow("too long") << testScheme() + QStringLiteral(":") + QString(3000, QLatin1Char('a'))
                              << false;
}

void DeepLinksTest::forwardedTextIsChecked()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    LocalLinkServer server(testScheme(), {QStringLiteral("--x"), testScheme() + QStringLiteral(":first")});
    QVERIFY(server.isListening());
    // Of the two start arguments only the one with the scheme is pending; --x is dropped.
    QCOMPARE(server.takePendingLinks(), QStringList{testScheme() + QStringLiteral(":first")});
    QSignalSpy received(&server, &IncomingLinks::linkReceived);
    QSignalSpy rejected(&server, &IncomingLinks::linkRejected);
    QVERIFY(LocalLinkServer::forwardToRunning(testScheme(), text));
    // Waiting for either signal makes the zero count of received links meaningful: the refusal has
    // already arrived by then.
    QVERIFY(waitUntil([&]() { return received.size() + rejected.size() > 0; }, 3000));
    QCOMPARE(received.size(), accepted ? 1 : 0);
    if (accepted)
        QCOMPARE(received.at(0).at(0).toString(), text);
}

void DeepLinksTest::linksReachTheOpener()
{
    TestEnvironment env;
    RecordedToasts toasts;
    const auto opener = std::make_shared<RecordingOpener>();
    Registry::Serving<SharedLinkOpener> serving(opener);
    const QString first = testScheme() + QStringLiteral(":songlist?id=3");
    LocalLinkServer server(testScheme(), {first});
    HomeController home;
    IncomingLinkListener::listenIncomingLinks(home, &server);
    // Checked without waiting: a link from the program's own start must be handed over inside
    // listenIncomingLinks.
    QCOMPARE(opener->links, QStringList{first});
    QVERIFY(LocalLinkServer::forwardToRunning(testScheme(), QStringLiteral("junk")));
    QVERIFY(waitUntil([&]() { return !toasts.toasts.isEmpty(); }, 3000));
    QCOMPARE(toasts.texts(), QStringList{QStringLiteral("无法识别")});
    QVERIFY(LocalLinkServer::forwardToRunning(testScheme(), testScheme() + QStringLiteral(":song?id=7")));
    // Exactly two links also shows that the junk text never reached the opener.
    QVERIFY(waitUntil([&]() { return opener->links.size() == 2; }, 3000));
    QCOMPARE(opener->links.last(), testScheme() + QStringLiteral(":song?id=7"));
}

void DeepLinksTest::secondStartForwardsItsLinkAndEnds()
{
    // The started binary knows only the real scheme, so a running program of the same user would
    // already hold it.
    LocalLinkServer running(QStringLiteral("velmora"), {});
    if (!running.isListening())
        QSKIP("another Velmora of this user holds the link socket");
    running.takePendingLinks();
    QSignalSpy received(&running, &IncomingLinks::linkReceived);
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(VELMORA_BINARY_DIR "/velmora"), {QStringLiteral("velmora:song?id=5")});
    QVERIFY(second.waitForStarted());
    // QProcess::waitForFinished would block the event loop in which the server has to take the
    // link.
    QVERIFY(waitUntil([&]() { return second.state() == QProcess::NotRunning; }, 10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(waitUntil([&]() { return received.size() == 1; }, 3000));
    QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("velmora:song?id=5"));
}

QTEST_MAIN(DeepLinksTest)
#include "tst_deep_links.moc"
