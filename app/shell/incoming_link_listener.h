#pragma once

class HomeSurface;
class IncomingLinks;

// Hands every link that opens the app, for the whole run, to the served SharedLinkOpener;
// what is no link of the app shows "无法识别".
namespace IncomingLinkListener {
void listenIncomingLinks(HomeSurface& home, IncomingLinks* links);
} // namespace IncomingLinkListener
