#pragma once

#include <QString>

// One line of the LAN server's activity log.
struct LanLogEntry
{
    QString time;      // "yyyy-MM-dd HH:mm:ss", local time
    QString text;      // a relative path, alone or with a message
    QString direction; // "接收" or "发送"
};
