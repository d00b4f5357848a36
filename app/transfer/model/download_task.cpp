/*
 * Formats a task's caption, such as "附12Title 歌谱", or the kind alone without an entry.
 */
#include "app/transfer/model/download_task.h"

QString DownloadTask::caption() const
{
    if (!entry)
        return kind;
    return (entry->isAddendum ? QStringLiteral("附") : QString()) + QString::number(entry->no) + entry->name +
           QLatin1Char(' ') + kind;
}
