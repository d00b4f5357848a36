#pragma once

#include "app/viewer/ui/score_words_view.h"

// Makes the score screen's words view on the app's one words controller.
class SongWordsViewMaker : public ScoreWordsView
{
public:
    QWidget* makeWordsView(SongNotifier* notifier, QWidget* parent) override;
};
