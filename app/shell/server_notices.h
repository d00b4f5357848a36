#pragma once

#include <QString>
#include <functional>

class HomeSurface;

// The notices the service's operator sends through the online configuration: a new version
// ("UpdateInfo"), one-time messages ("Message") and the home banner ("ButtonInfo"). Each reads
// its text, decides from the app's version, the install time, the clock and its counters
// whether it is due, and shows it; a broken text is logged and shows nothing.
class ServerNotices
{
public:
    // -1, 0 or 1; a part that is no number counts 0, and 1.2 lies below 1.2.0.
    static int compareVersions(const QString& a, const QString& b);

    // The start task's order: the banner, and only without it the messages, the usage tip and
    // the update offer.
    static void runStartNotices(HomeSurface& home, const std::function<void()>& usageTip = {});

    static void checkUpdate();
    static void showMessage();
    // True when it dealt with the banner, also when its title or address was empty.
    static bool showButtonInfo(HomeSurface& home);

    // Opens an address from the configuration in the browser, only when it is http(s).
    static bool openWebAddress(const QString& url);

    // The roll-out draw, 0 to 99; tests fix it.
    static void setRandomOverride(std::function<int()> draw);
};
