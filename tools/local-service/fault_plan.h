#pragma once

#include <QHash>
#include <QString>
#include <optional>

// How the service misbehaves on a route, so clients are tested against real failures.
struct Fault
{
    enum class Mode
    {
        hang,           // read the request, never answer
        slow,           // answer normally after arg milliseconds
        cut,            // announce the whole body, send half of it, close
        hold,           // announce the whole body, send half of it, the rest once released
        noLength,       // send the body without Content-Length, then close
        status,         // answer HTTP arg with its standard reason phrase
        statusNoReason, // answer HTTP arg with an empty reason phrase
        body,           // answer 200 with text as the body, whatever it is
        html,           // answer 200 with text as an HTML page, as a proxy's error page comes
        brokenJson,     // answer 200 with a body that is not JSON
        close           // close the connection without a word
    };
    Mode mode = Mode::hang;
    int arg = 0;
    QString text;
    // -1: until cleared; otherwise the number of requests it still applies to.
    int remaining = -1;

    // "hang", "slow:300", "status:500", "status-noreason:404", "body:<text>", "html:<text>", "cut",
    // "hold", "nolength", "badjson", "close"; a trailing "@N" limits it to N requests.
    static std::optional<Fault> parse(const QString& spec, QString* error);
};

// Faults by route path ("/ping", "/download/image", "*" for every route).
class FaultPlan
{
public:
    void set(const QString& route, const Fault& fault) { m_faults.insert(route, fault); }
    void clear() { m_faults.clear(); }
    // The fault for this request, counted down; none when the route has none left.
    std::optional<Fault> take(const QString& route);

private:
    QHash<QString, Fault> m_faults;
};
