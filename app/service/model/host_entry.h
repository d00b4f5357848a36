#pragma once

#include <QString>
#include <array>

// One host of the service's host list (or a local default download host) with what was
// measured of it: the time of its last probe and its last five download speeds.
struct HostEntry
{
    static constexpr int kKindApi = 1;
    static constexpr int kKindDownload = 2;
    static constexpr int kKindBoth = 3;
    static constexpr int kUnprobedPing = 99;
    static constexpr int kFailedPing = 999999;
    static constexpr int kUsablePingLimit = 9999;

    HostEntry(const QString& url, int group, int kind, double defaultSpeed);

    QString url;
    int group = 0;
    int kind = 0;
    QString groupName;
    std::array<double, 5> speedSamples{};
    int sampleCount = 0;
    double lastSpeed = 0;
    int ping = kUnprobedPing;
    qint64 lastProbeTime = 0;

    bool isUsable() const { return ping <= kUsablePingLimit; }
    double averageSpeed() const;
    // The count is raised before it is used, so the first speed lands in slot 1.
    void recordSpeed(double speed);
    // The URL lies on this host: it begins with the host's url, followed by nothing or a
    // path, so "http://h:80" does not claim "http://h:8080".
    bool matches(const QString& fullUrl) const;

    // Host values from outside are used only when they are absolute http(s) URLs.
    static bool isAbsoluteHttpUrl(const QString& text);
};
