#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// The clock is injectable, so tests need no sleeps.
namespace Clock {
QDateTime now();
void setNowOverride(std::function<QDateTime()> now);
} // namespace Clock

qint64 nowSeconds();
qint64 nowMillis();
// Unix seconds minus those of 2010-01-01 00:00:00 local time (download addresses).
qint64 secondsSince2010();
std::optional<QDateTime> parseDateTime(const QString& text,
                                       const QString& pattern = QStringLiteral("yyyy-MM-dd HH:mm:ss"));
// Milliseconds since the epoch of a local date text; nullopt when it does not match.
std::optional<qint64> parseDateTimeMillis(const QString& text,
                                          const QString& pattern = QStringLiteral("yyyy-MM-dd HH:mm:ss"));
QString formatDateTime(const QDateTime& dateTime,
                       const QString& pattern = QStringLiteral("yyyy-MM-dd HH:mm:ss"));
