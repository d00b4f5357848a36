#pragma once

#include "app/library/model/song.h"
#include "app/viewer/model/viewer_enums.h"
#include "app/viewer/ui/score_row.h"
#include "app/widgets/record_list_view.h"

#include <QPointer>

// Paints the rows of a score list as a ScoreRow lays them out: the number, the title scaled to
// fit, the second line with the book name (or category), what can be played and the remark,
// and the highlight line under the selected row. The song and accompaniment files of a score
// are looked for only when its row is painted, once, until an audio download of it ends.
class ScoreRowDelegate : public RecordRowDelegate
{
    Q_OBJECT
public:
    using Availability = ScoreAvailability;

    // Becomes the view's delegate. fixedHeight 0 gives every row the height of its texts, which
    // needs a view without uniform item sizes.
    ScoreRowDelegate(ScoreRowMode mode, ScoreSelection* selection, int fixedHeight, RecordListView* view);

    // "离线歌曲"/"在线歌曲" and "离线伴奏"/"在线伴奏" of the score, looked up on first use.
    Availability availability(const SongPtr& score) const;
    // How many scores had their files looked up since the rows were last replaced.
    int checkedScores() const { return m_available.size(); }
    // Looks for the files of the shown rows again, e.g. when the list is shown anew after files
    // may have come or gone meanwhile.
    void forgetAvailability();
    // The second line as the row shows it: lead, availability and remark.
    QStringList secondLineParts(const SongPtr& score) const;
    // The row's text for accessibility and tests: number, title and second line, one a line.
    virtual QString rowText(const SongPtr& score) const;

    static QString numberText(const Song& score);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The score of a row; rows of other kinds (a group's heading) have none.
    virtual SongPtr scoreAt(const QModelIndex& index) const;
    void paintScore(QPainter* painter, const QRect& rect, const QPalette& palette,
                    const SongPtr& score) const;
    int naturalHeight(const SongPtr& score, int width) const;
    bool isSelected(const SongPtr& score) const;
    RecordListView* view() const { return m_view; }

private:
    struct Layout
    {
        QRect number;
        QRect title;
        QRect second;
        QFont titleFont;
        bool secondShown = true;
    };
    Layout layoutFor(const SongPtr& score, const QRect& rect) const;
    bool secondLineShown(const SongPtr& score) const;
    // An audio file of a score may have arrived or gone: its rows are painted again and look anew.
    void audioSettled(qint64 musicId);

    ScoreRowMode m_mode;
    QPointer<ScoreSelection> m_selection;
    QPointer<RecordListView> m_view;
    int m_fixedHeight;
    int m_secondLineHeight;
    mutable ScoreAvailabilityCache m_available;
};
