#pragma once

#include "app/service/request_result.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

// Which base URL a client without one talks to: the line-test host, else the primary host
// of the installation's host group, skipping a primary or secondary host that failed its
// last probe. All plain reads of preferences and configuration, asked of ServiceHostState.
QString selectApiHost();
QString primaryApiHost();
QString secondaryApiHost();
QString finalApiHost();
QDateTime hostGroupDeadline();
// True for installations before the deadline (group 2), false for group 11.
bool installedBeforeDeadline();

// GET "/ping" on the base; the result is the service's integer.
QCoro::Task<RequestResult<qint64>> pingService(QString baseUrl);
// The start probes: a failed probe marks its host in "DisabledApiHost" or
// "DisabledSecondaryApiHost", a good one clears the mark.
QCoro::Task<> checkPrimaryApiHost();
QCoro::Task<> checkSecondaryApiHost();
