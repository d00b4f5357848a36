#pragma once

#include <QObject>
#include <QUrl>

// Opens web and mail addresses in their applications, and local folders and files.
class UrlLauncher : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool launch(const QUrl& url) = 0;
};
