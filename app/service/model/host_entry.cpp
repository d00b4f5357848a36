/*
 * Keeps the measurements of one host and decides whether a URL belongs to it. The five speed slots
 * form a ring that always counts as full.
 */
#include "app/service/model/host_entry.h"

#include <QUrl>

HostEntry::HostEntry(const QString& url, int group, int kind, double defaultSpeed)
    : url(url), group(group), kind(kind), lastSpeed(defaultSpeed)
{
    // Filling all slots damps early samples: with a default of 100, a first speed of 600 gives (4
    // * 100 + 600) / 5 = 200.
    speedSamples.fill(defaultSpeed);
}

double HostEntry::averageSpeed() const
{
    double sum = 0;
    for (double sample : speedSamples)
        sum += sample;
    return sum / 5;
}

void HostEntry::recordSpeed(double speed)
{
    sampleCount += 1;
    // The sixth sample has 6 % 5 = 1 and overwrites the first.
    speedSamples[static_cast<size_t>(sampleCount % 5)] = speed;
    lastSpeed = speed;
}

bool HostEntry::matches(const QString& fullUrl) const
{
    if (url.isEmpty() || !fullUrl.startsWith(url))
        return false;
    if (fullUrl.size() == url.size() || url.endsWith(QLatin1Char('/')))
        return true;
    const QChar next = fullUrl.at(url.size());
    return next == QLatin1Char('/') || next == QLatin1Char('?') || next == QLatin1Char('#');
}

bool HostEntry::isAbsoluteHttpUrl(const QString& text)
{
    if (text.isEmpty() || text.trimmed() != text)
        return false;
    const QUrl parsed(text, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    const QString scheme = parsed.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
