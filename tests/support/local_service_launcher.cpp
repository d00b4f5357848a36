#include "tests/support/local_service_launcher.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

LocalServiceLauncher::LocalServiceLauncher() : LocalServiceLauncher(Options()) {}

LocalServiceLauncher::LocalServiceLauncher(Options options) : m_options(std::move(options)) {}

LocalServiceLauncher::~LocalServiceLauncher()
{
    stop();
}

QString LocalServiceLauncher::programPath()
{
    return QStringLiteral(VELMORA_BINARY_DIR "/tools/local-service/local-service");
}

bool LocalServiceLauncher::start(QString* error)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    QStringList arguments{QStringLiteral("--port"), QStringLiteral("0")};
    if (!m_options.contentDir.isEmpty())
        arguments << QStringLiteral("--content") << m_options.contentDir;
    if (!m_options.statePath.isEmpty())
        arguments << QStringLiteral("--state") << m_options.statePath;
    // Without a folder of its own the service starts with no catalogue at all.
    arguments << QStringLiteral("--catalogue-sql")
              << (m_options.catalogueSqlDir.isEmpty() ? QStringLiteral("/nonexistent-catalogue")
                                                      : m_options.catalogueSqlDir);
    if (m_options.control)
        arguments << QStringLiteral("--control");
    for (const QString& fault : m_options.faults)
        arguments << QStringLiteral("--fault") << fault;
    for (const QString& config : m_options.configs)
        arguments << QStringLiteral("--config") << config;
    for (const QString& auditor : m_options.auditors)
        arguments << QStringLiteral("--auditor") << auditor;

    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    m_process.start(programPath(), arguments);
    if (!m_process.waitForStarted(5000))
        return fail(QStringLiteral("cannot start ") + programPath() + QStringLiteral(": ") +
                    m_process.errorString());
    QDeadlineTimer deadline(10000);
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            return fail(QStringLiteral("the local service gave no address: ") +
                        QString::fromUtf8(m_process.readAllStandardError()));
        m_process.waitForReadyRead(100);
    }
    const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
    const QString prefix = QStringLiteral("listening on ");
    if (!line.startsWith(prefix))
        return fail(QStringLiteral("unexpected first line: ") + line);
    m_baseUrl = line.mid(prefix.size());
    return true;
}

void LocalServiceLauncher::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

bool LocalServiceLauncher::isRunning() const
{
    return m_process.state() == QProcess::Running;
}

int LocalServiceLauncher::port() const
{
    return QUrl(m_baseUrl).port();
}

nlohmann::ordered_json LocalServiceLauncher::control(const QString& path, const nlohmann::ordered_json& body)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(m_baseUrl + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(5000);
    QNetworkReply* reply = manager.post(request, QByteArray::fromStdString(body.dump()));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray bytes = reply->readAll();
    reply->deleteLater();
    try {
        const auto json = nlohmann::ordered_json::parse(bytes.toStdString());
        return json.value("result", nlohmann::ordered_json());
    } catch (const std::exception&) {
        return nlohmann::ordered_json();
    }
}

bool LocalServiceLauncher::setFault(const QString& route, const QString& fault)
{
    nlohmann::ordered_json body;
    body["route"] = route.toStdString();
    body["fault"] = fault.toStdString();
    return control(QStringLiteral("/control/fault"), body) == "ok";
}

bool LocalServiceLauncher::clearFaults()
{
    return control(QStringLiteral("/control/clear-faults"), nlohmann::ordered_json::object()) == "ok";
}

int LocalServiceLauncher::releaseHeld()
{
    const auto released = control(QStringLiteral("/control/release"), nlohmann::ordered_json::object());
    return released.is_number_integer() ? released.get<int>() : -1;
}

bool LocalServiceLauncher::createAccount(const QString& loginName, const QString& password)
{
    const auto account = control(QStringLiteral("/control/account"), {{"loginName", loginName.toStdString()},
                                                                      {"password", password.toStdString()}});
    return account.is_object() && account.value("loginName", std::string()) == loginName.toStdString();
}

nlohmann::ordered_json LocalServiceLauncher::putConfig(const QString& key, const QString& value)
{
    nlohmann::ordered_json body;
    body["key"] = key.toStdString();
    body["value"] = value.toStdString();
    return control(QStringLiteral("/control/config"), body);
}

nlohmann::ordered_json LocalServiceLauncher::changeCatalogue(const nlohmann::ordered_json& change)
{
    return control(QStringLiteral("/control/catalogue"), change);
}

bool LocalServiceLauncher::setHosts(const nlohmann::ordered_json& hosts)
{
    return control(QStringLiteral("/control/hosts"), hosts) == "ok";
}

bool LocalServiceLauncher::setReviewState(const QString& kind, qint64 id, int state)
{
    nlohmann::ordered_json body;
    body["kind"] = kind.toStdString();
    body["id"] = id;
    body["state"] = state;
    return control(QStringLiteral("/control/review"), body) == "ok";
}

nlohmann::ordered_json LocalServiceLauncher::statistics()
{
    return control(QStringLiteral("/control/statistics"), nlohmann::ordered_json::object());
}

nlohmann::ordered_json LocalServiceLauncher::stats()
{
    return control(QStringLiteral("/control/stats"), nlohmann::ordered_json::object());
}

int LocalServiceLauncher::requestCount(const QString& route)
{
    const auto counts = stats().value("counts", nlohmann::ordered_json::object());
    return counts.value(route.toStdString(), 0);
}
