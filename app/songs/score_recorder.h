#pragma once

#include "app/library/model/song.h"
#include "app/viewer/score_playback.h"

#include <QPointer>
#include <functional>
#include <memory>

class RecorderBackend;
class ScoreController;

// Records singing for the score on screen: into the cache while it runs, then into the book's
// "录音" folder, with the path stored on the entry and in the catalogue.
class ScoreRecorder : public ScoreRecording, public std::enable_shared_from_this<ScoreRecorder>
{
public:
    // The screen whose shown score is recorded; the registered one when no finder is given.
    explicit ScoreRecorder(std::function<ScoreController*()> screen = {});
    ~ScoreRecorder() override;

    void startRecording() override;
    QCoro::Task<> stopRecording() override;

    bool hasRecorder() const { return !m_recorder.isNull(); }
    // The cache file a take of this score is written to while it runs.
    static QString temporaryFilePath(const Song& score);

private:
    QCoro::Task<> start(SongPtr score);
    ScoreController* screen() const;
    QCoro::Task<> fileRecording(SongPtr score, QString path);

    std::function<ScoreController*()> m_screen;
    QPointer<RecorderBackend> m_recorder;
};
