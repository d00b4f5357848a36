#pragma once

#include "app/viewer/score_outputs.h"

#include <QString>

// Hands the shown score's folder to the file manager and copies a score's or a whole book's
// audio into the book's export folder in the cache.
class StorageOutputs : public ScoreAudioExports, public ScoreFolderOpener
{
public:
    void openScoreFolder(const SongPtr& score) override;
    void exportScoreAudio(const SongPtr& score, bool song) override;
    void exportBookAudio(const SongBookPtr& book, bool song) override;

    // <cache>/export/<book>, the book name reduced to one component.
    static QString exportFolder(const QString& bookName);
    // "附" for an appendix score, number, letters, a blank, the title, " 伴奏", ".mp3": one component.
    static QString exportFileName(const Song& score, bool song);
};
