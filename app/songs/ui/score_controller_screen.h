#pragma once

#include "app/songs/score_audio.h"

#include <QPointer>

class ScoreController;

// The score screen as the audio of its score sees it, with the book of the shown score as it
// was when playback was asked for.
class ScoreControllerScreen : public ScoreAudio::Screen
{
public:
    ScoreControllerScreen(ScoreController* score, SongBookPtr book);
    static ScoreAudio::ScreenPtr of(ScoreController* score, SongBookPtr book);

    bool songMode() const override;
    void toggleSongMode() override;
    SongBookPtr book() const override { return m_book; }
    QObject* context() const override { return m_context; }
    QCoro::Task<bool> showSameNameSongs(SongPtr entry) override;

private:
    QPointer<ScoreController> m_score;
    SongBookPtr m_book;
    QObject* m_context;
};
