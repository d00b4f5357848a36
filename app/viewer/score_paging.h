#pragma once

#include "app/library/model/song_book.h"

class ShownScore;

// Paging through the scores of the shown book and through the books; every page ends in the
// controller's displayScore. Online it goes through every score, offline only through those
// whose image is on disk.
class ScorePaging
{
public:
    explicit ScorePaging(ShownScore* score);
    bool nextScore();
    bool previousScore();
    void previousBook();
    void nextBook();
    void showOfflinePagingHint();
    bool offlineHintShown() const { return m_offlineHintShown; }

private:
    int pagingTarget(bool forward, const SongBookPtr& book, bool* known) const;
    bool pageTo(bool forward);

    ShownScore* m_score;
    bool m_offlineHintShown = false;
};
