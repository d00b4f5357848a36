/*
 * Routes links from the platform to the served SharedLinkOpener, first wiring the live signals and
 * then opening the links that were already waiting.
 */
#include "app/shell/incoming_link_listener.h"

#include "app/core/registry.h"
#include "app/core/shared_link_opener.h"
#include "app/core/toast_util.h"
#include "app/platform/incoming_links.h"
#include "app/shell/home_surface.h"

namespace {
void open(const QString& link)
{
    // Looked up for each link; while no opener is served the link is dropped.
    if (const auto opener = Registry::service<SharedLinkOpener>())
        opener->openSharedLink(link);
}
} // namespace

void IncomingLinkListener::listenIncomingLinks(HomeSurface& home, IncomingLinks* links)
{
    if (!links)
        return;
    QObject::connect(links, &IncomingLinks::linkReceived, home.surfaceContext(),
                     [](const QString& link) { open(link); });
    QObject::connect(links, &IncomingLinks::linkRejected, home.surfaceContext(),
                     []() { showToast(QStringLiteral("无法识别")); });
    // Drained after connecting, so a link that arrives in between is not missed.
    for (const QString& link : links->takePendingLinks())
        open(link);
}
