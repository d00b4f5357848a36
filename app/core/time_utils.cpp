/*
 * Reads the time through one replaceable clock, from which the millisecond and second counts
 * derive, and converts between local date texts and time points.
 */
#include "app/core/time_utils.h"

#include <QTimeZone>

namespace {
std::function<QDateTime()>& nowOverride()
{
    static std::function<QDateTime()> f;
    return f;
}
} // namespace

QDateTime Clock::now()
{
    // An empty function set as the override brings the system clock back.
    return nowOverride() ? nowOverride()() : QDateTime::currentDateTime();
}

void Clock::setNowOverride(std::function<QDateTime()> now)
{
    nowOverride() = std::move(now);
}

qint64 nowMillis()
{
    return Clock::now().toMSecsSinceEpoch();
}

qint64 nowSeconds()
{
    const qint64 ms = nowMillis();
    // Rounds down before 1970 as well: -1 ms gives (-1 - 999) / 1000 = -1, where plain division
    // would give 0.
    return ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
}

qint64 secondsSince2010()
{
    const auto base = parseDateTimeMillis(QStringLiteral("2010-01-01 00:00:00"));
    return nowSeconds() - (base ? *base / 1000 : 0);
}

std::optional<QDateTime> parseDateTime(const QString& text, const QString& pattern)
{
    QDateTime dt = QDateTime::fromString(text, pattern);
    if (!dt.isValid())
        return std::nullopt;
    // Keeps the date and clock reading as parsed and ties them to the system zone.
    dt.setTimeZone(QTimeZone::systemTimeZone());
    return dt;
}

std::optional<qint64> parseDateTimeMillis(const QString& text, const QString& pattern)
{
    const auto dt = parseDateTime(text, pattern);
    if (!dt)
        return std::nullopt;
    return dt->toMSecsSinceEpoch();
}

QString formatDateTime(const QDateTime& dateTime, const QString& pattern)
{
    return dateTime.toLocalTime().toString(pattern);
}
