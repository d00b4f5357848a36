/*
 * Turns a short text into a Fault and decides which stored fault a request meets. Parsing first
 * cuts off a trailing count, then splits the rest at the first colon into name and argument.
 * Taking a fault changes the plan, so it must happen once per request.
 */
#include "tools/local-service/fault_plan.h"

std::optional<Fault> Fault::parse(const QString& spec, QString* error)
{
    QString text = spec;
    Fault fault;
    // A body text may itself hold "@", so only a plain count at the very end limits the fault.
    const int at = text.lastIndexOf(QLatin1Char('@'));
    // "status:500@2" gives status 500 for two requests, while "body:a@b" keeps its whole text
    // because "b" is no count.
    if (at > 0) {
        bool ok = false;
        const int count = text.mid(at + 1).toInt(&ok);
        if (ok && count > 0) {
            fault.remaining = count;
            text.truncate(at);
        }
    }
    const int colon = text.indexOf(QLatin1Char(':'));
    const QString name = colon < 0 ? text : text.left(colon);
    const QString arg = colon < 0 ? QString() : text.mid(colon + 1);
    // A missing or non-numeric argument takes the fallback: "slow" and "slow:x" both wait 1000 ms.
    auto number = [&](int fallback) {
        bool ok = false;
        const int value = arg.toInt(&ok);
        return ok ? value : fallback;
    };
    if (name == QLatin1String("hang")) {
        fault.mode = Mode::hang;
    } else if (name == QLatin1String("slow")) {
        fault.mode = Mode::slow;
        fault.arg = number(1000);
    } else if (name == QLatin1String("cut")) {
        fault.mode = Mode::cut;
    } else if (name == QLatin1String("hold")) {
        fault.mode = Mode::hold;
    } else if (name == QLatin1String("nolength")) {
        fault.mode = Mode::noLength;
    } else if (name == QLatin1String("status")) {
        fault.mode = Mode::status;
        fault.arg = number(500);
    } else if (name == QLatin1String("status-noreason")) {
        fault.mode = Mode::statusNoReason;
        fault.arg = number(500);
    } else if (name == QLatin1String("body")) {
        fault.mode = Mode::body;
        fault.text = arg;
    } else if (name == QLatin1String("html")) {
        fault.mode = Mode::html;
        fault.text = arg;
    } else if (name == QLatin1String("badjson")) {
        fault.mode = Mode::brokenJson;
    } else if (name == QLatin1String("close")) {
        fault.mode = Mode::close;
    } else {
        if (error)
            *error = QStringLiteral("unknown fault: ") + name;
        return std::nullopt;
    }
    return fault;
}

std::optional<Fault> FaultPlan::take(const QString& route)
{
    // A fault set for the route itself goes before one set for "*".
    for (const QString& key : {route, QStringLiteral("*")}) {
        auto it = m_faults.find(key);
        if (it == m_faults.end())
            continue;
        // Copied first, since erasing ends the iterator. A count of 2 drops to 1, then the next
        // request removes the entry; -1 is never counted down.
        Fault fault = *it;
        if (it->remaining > 0 && --it->remaining == 0)
            m_faults.erase(it);
        return fault;
    }
    return std::nullopt;
}
