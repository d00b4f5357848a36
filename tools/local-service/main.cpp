/*
 * Turns the command line into a running service: it opens the store, adds config records and
 * auditors, sets the faults, listens on loopback and enters the event loop. Config records need
 * the opened store, and the address handed to clients is known only once the port is bound. A bad
 * port, config or fault ends with exit code 2, a store that does not open with 3 and a port that
 * cannot be listened on with 4.
 */
#include "tools/local-service/bounded_tcp_server.h"
#include "tools/local-service/local_service.h"
#include "tools/local-service/service_store.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <cstdio>

// local-service --port N [--content DIR] [--state FILE] [--catalogue-sql DIR] [--control] [--auditor NAME]...
//               [--fault ROUTE=FAULT]... [--config KEY=VALUE]...
// Listens on 127.0.0.1 only and prints "listening on http://127.0.0.1:N" as its first line.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("local-service"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The local stand-in for Velmora's online service."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1; 0 takes any free port."),
                      QStringLiteral("N"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("content"),
                      QStringLiteral("Folder with images/<id>.jpg, music/<id>.mp3."), QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("state"),
                      QStringLiteral("SQLite file of the service's state (default: memory)."),
                      QStringLiteral("FILE")});
    parser.addOption(
        {QStringLiteral("catalogue-sql"),
         QStringLiteral("Folder of the sample library's SQL, read on the first start of a state file."),
         QStringLiteral("DIR"), QStringLiteral(VELMORA_SAMPLE_SQL_DIR)});
    parser.addOption(
        {QStringLiteral("fault"),
         QStringLiteral(
             "ROUTE=FAULT: hang, slow:MS, cut, nolength, status:N, status-noreason:N, "
             "body:TEXT, html:TEXT, badjson, close; \"@N\" limits it to N requests; ROUTE * is every route."),
         QStringLiteral("SPEC")});
    parser.addOption(
        {QStringLiteral("control"),
         QStringLiteral("Serve the \"/control/\" routes tests use to set faults and read codes.")});
    parser.addOption({QStringLiteral("auditor"),
                      QStringLiteral("A login name that may check lyrics and words (repeatable)."),
                      QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("config"), QStringLiteral("KEY=VALUE: an online configuration record."),
                      QStringLiteral("SPEC")});
    parser.process(app);

    bool portOk = false;
    const int port = parser.value(QStringLiteral("port")).toInt(&portOk);
    // toInt() gives 0 for text that is no number, and 0 is a valid choice here, so the flag has to
    // be tested too.
    if (!portOk || port < 0 || port > 65535) {
        std::fprintf(stderr, "local-service: bad --port\n");
        return 2;
    }

    // Declared before the service, which keeps a reference to it, and therefore destroyed after
    // it.
    ServiceStore store;
    QString error;
    if (!store.open(parser.value(QStringLiteral("state")), parser.value(QStringLiteral("content")),
                    parser.value(QStringLiteral("catalogue-sql")), &error)) {
        std::fprintf(stderr, "local-service: %s\n", error.toUtf8().constData());
        return 3;
    }
    for (const QString& spec : parser.values(QStringLiteral("config"))) {
        const int eq = spec.indexOf(QLatin1Char('='));
        // Refuses a missing sign (-1) and an empty key (0). The first sign splits, so "a=b=c" is
        // key "a" with value "b=c".
        if (eq < 1) {
            std::fprintf(stderr, "local-service: bad --config %s\n", spec.toUtf8().constData());
            return 2;
        }
        store.putConfig(spec.left(eq), spec.mid(eq + 1));
    }

    // The lyric routes look a name up at each request, so the list can be set after open() has
    // installed them.
    store.setAuditors(parser.values(QStringLiteral("auditor")));
    LocalService service(store);
    service.setControlEnabled(parser.isSet(QStringLiteral("control")));
    for (const QString& spec : parser.values(QStringLiteral("fault"))) {
        const int eq = spec.indexOf(QLatin1Char('='));
        // Everything after the first sign goes to the parser, so a fault such as "body:a=b" keeps
        // its own sign.
        const auto fault = eq < 1 ? std::nullopt : Fault::parse(spec.mid(eq + 1), &error);
        if (!fault) {
            std::fprintf(stderr, "local-service: bad --fault %s %s\n", spec.toUtf8().constData(),
                         error.toUtf8().constData());
            return 2;
        }
        service.faults().set(spec.left(eq), *fault);
    }

    // Test and demo infrastructure: it never listens beyond the loopback address.
    auto* tcp = new BoundedTcpServer(&service);
    if (!tcp->listen(QHostAddress::LocalHost, static_cast<quint16>(port))) {
        std::fprintf(stderr, "local-service: cannot listen on 127.0.0.1:%d: %s\n", port,
                     tcp->errorString().toUtf8().constData());
        return 4;
    }
    service.bind(tcp);
    // Asks the socket for the port, because with --port 0 the system has picked the number.
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(tcp->serverPort());
    // Must come before the event loop starts, so that the first "/hosts" request already finds the
    // address.
    store.setSelfUrl(url);
    std::printf("listening on %s\n", url.toUtf8().constData());
    // Output to a pipe is buffered in blocks; without the flush, a parent process waiting for this
    // line would not see it while the service runs.
    std::fflush(stdout);
    return app.exec();
}
