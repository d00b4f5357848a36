#pragma once

class QWidget;
class SongNotifier;

// The words of the shown score, in place of its image while the words button is on; served by
// the songs room. Without it the score area keeps the image.
class ScoreWordsView
{
public:
    virtual ~ScoreWordsView() = default;
    virtual QWidget* makeWordsView(SongNotifier* notifier, QWidget* parent) = 0;
};
