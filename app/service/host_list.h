#pragma once

#include "app/service/model/host_entry.h"
#include "app/service/model/host_group_config.h"
#include "app/service/request_result.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <optional>

// The hosts that serve downloads and uploads: the service's host list (from "/hosts", kept
// in "Hosts") and the local default download hosts of the configuration, each with its ping
// and its last five speeds, and the choice of the fastest usable one. The lists live in
// ServiceHostState.
namespace HostList {
// GET "/hosts" with the header "ver" (1, 2 or 3).
QCoro::Task<RequestResult<HostGroupConfig>> requestHostList(int line);
// Asks "/hosts" with the line number of the chosen API host; true when a new list is in force.
QCoro::Task<bool> refreshHostList();
// Start step: the stored list and the configured default download hosts, all probed.
void loadDownloadHosts();
// A probe sends at most one "/ping" per host in ten minutes.
QCoro::Task<> probeHost(QSharedPointer<HostEntry> host);

void recordHostSpeed(const QString& url, double speed);
QString selectDownloadHost();
QString selectListApiHost();
double lastHostSpeed(const QString& url);

// The name of a host's group, found once and kept in the host.
QString downloadGroupName(HostEntry& host);
// The settings page's host-group choices ("自动选择" first, empty names kept) and the one shown.
QStringList hostGroupChoices();
QString shownHostGroupChoice();

const std::optional<HostGroupConfig>& currentHostConfig();
const QList<QSharedPointer<HostEntry>>& defaultDownloadHosts();
// The upload host of the current list, "" when there is none.
QString uploadHost();
// Every host URL of both lists (the service's own hosts).
QStringList knownHostUrls();
// A new host with the default speed, read once per run from "Speed".
QSharedPointer<HostEntry> makeHostEntry(const QString& url, int group, int kind);
} // namespace HostList
