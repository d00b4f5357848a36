#pragma once

#include "app/songs/model/song_enums.h"

#include <QVariant>

// A named value on the app event bus. audioPlayPosition carries the play position as
// qint64 microseconds.
struct ValueEvent
{
    ValueEventName name = ValueEventName::audioPlayPosition;
    QVariant value;

    qint64 micros() const { return value.toLongLong(); }
};
