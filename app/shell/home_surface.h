#pragma once

#include <QString>

class QObject;

// What the start's notices, usage tips and incoming links ask of the home page: a context that
// ends their connections with it, the banner and the snack bar. The home controller is it, so
// these helpers need not know the controller that starts them.
class HomeSurface
{
public:
    virtual ~HomeSurface() = default;
    virtual QObject* surfaceContext() = 0;
    virtual void showBanner(const QString& text, const QString& url) = 0;
    virtual void hideBanner() = 0;
    virtual void showSnackBar(const QString& title, const QString& message, int durationMs) = 0;
};
