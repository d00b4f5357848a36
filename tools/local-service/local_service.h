#pragma once

#include "tools/local-service/fault_plan.h"
#include "tools/local-service/service_store.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QTcpSocket>
#include <nlohmann/json.hpp>

// The HTTP side of the local service. Replies are written to the socket by hand, so a fault
// can send exactly the bytes a broken server would: a bare status line, half a body, no
// length, or nothing at all.
class LocalService : public QAbstractHttpServer
{
    Q_OBJECT
public:
    explicit LocalService(ServiceStore& store, QObject* parent = nullptr);

    FaultPlan& faults() { return m_faults; }
    // The "/control/" routes answer only when this is on (the --control flag).
    void setControlEnabled(bool enabled) { m_controlEnabled = enabled; }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    ServiceReply control(const ServiceRequest& request);
    bool signatureIsValid(const ServiceRequest& request) const;
    void respond(QPointer<QTcpSocket> socket, const ServiceReply& reply, const std::optional<Fault>& fault);
    static void writeReply(QTcpSocket* socket, const ServiceReply& reply, const QByteArray& statusLine,
                           bool withLength, qsizetype bodyBytes);

    ServiceStore& m_store;
    FaultPlan m_faults;
    bool m_controlEnabled = false;
    // Requests per route and the headers of the last one, for tests that count probes.
    QHash<QString, int> m_counts;
    QHash<QString, nlohmann::ordered_json> m_lastHeaders;
    // The replies a "hold" fault stopped half-way, each with the bytes it still owes.
    QList<QPair<QPointer<QTcpSocket>, QByteArray>> m_held;
};
