#pragma once

#include <QString>

// Opens a link that opened the app (a shared song or song list). The songs room serves it;
// without it a link is only checked.
class SharedLinkOpener
{
public:
    virtual ~SharedLinkOpener() = default;
    virtual void openSharedLink(const QString& link) = 0;
};
