#pragma once

#include <QNetworkReply>

// A reply that has not finished when its owner stops waiting is aborted, never leaked.
struct ReplyDeleter
{
    void operator()(QNetworkReply* reply) const
    {
        if (!reply)
            return;
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
    }
};
