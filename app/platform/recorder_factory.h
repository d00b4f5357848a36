#pragma once

#include "app/platform/recorder_backend.h"

#include <QObject>

// Makes the platform's recorders; the host registers the real one, tests a scripted fake.
class RecorderFactory : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // The caller owns the recorder (it is parented to owner).
    virtual RecorderBackend* createRecorder(QObject* owner) = 0;
};
