#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// The service's reply {code, msg, result}, or a failure envelope the client made itself.
// Only an empty msg means success; the code is informative.
struct ResponseEnvelope
{
    // The code of a failure that has no HTTP status.
    static constexpr int kLocalFailureCode = 888;

    qint64 code = 0;
    QString msg;
    nlohmann::ordered_json result;

    bool succeeded() const { return msg.isEmpty(); }

    static ResponseEnvelope failure(qint64 code, const QString& msg)
    {
        ResponseEnvelope envelope;
        envelope.code = code;
        envelope.msg = msg;
        return envelope;
    }
};
