#pragma once

#include "app/platform/audio_backend.h"

#include <QObject>

// Makes the audio players of the app; the host registers the real one, tests a scripted fake.
class AudioPlayerFactory : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // The caller owns the player (it is parented to owner).
    virtual AudioBackend* createPlayer(QObject* owner) = 0;
};
