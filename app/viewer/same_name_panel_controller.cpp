#include "app/viewer/same_name_panel_controller.h"

#include "app/viewer/score_library.h"

#include <QPointer>

SameNamePanelController::SameNamePanelController(QObject* parent) : BaseController(parent) {}

void SameNamePanelController::setSelection(const SongPtr& song)
{
    if (song == m_selection)
        return;
    m_selection = song;
    Q_EMIT selectionChanged();
}

QCoro::Task<> SameNamePanelController::load(bool download, SongPtr score)
{
    if (!score)
        co_return;
    QPointer<SameNamePanelController> self(this);
    m_currentScore = score;
    m_download = download;
    for (const auto& entry : std::as_const(m_list)) {
        if (entry && entry->no == score->no && entry->isAddendum == score->isAddendum &&
            entry->multiTag == score->multiTag)
            co_return;
    }
    const quint64 generation = ++m_generation;
    m_book = ScoreLibrary::findBookById(score->bookId);
    m_list.clear();
    Q_EMIT listChanged();
    if (m_book) {
        m_titleText = score->bookName.value_or(QString()) + QLatin1Char(' ') +
                      (score->isAddendum ? QStringLiteral("附录") : QString()) + QStringLiteral(" 第") +
                      QString::number(score->no) + QStringLiteral("首");
        Q_EMIT titleTextChanged();
        const QList<SongPtr> found = co_await ScoreLibrary::sameNameScores(score);
        // A later load owns the list now.
        if (!self || generation != m_generation)
            co_return;
        m_list = found;
        Q_EMIT listChanged();
        SongPtr selected;
        for (const auto& entry : std::as_const(m_list)) {
            if (entry && entry->id == score->id) {
                selected = entry;
                break;
            }
        }
        setSelection(selected);
    }
    if (download)
        co_await downloadMissingImages(m_list, score);
}

QCoro::Task<> SameNamePanelController::step(bool forward)
{
    if (!m_currentScore || !m_book || m_book->songs.isEmpty())
        co_return;
    const auto& songs = m_book->songs;
    const int i = songs.indexOf(m_currentScore);
    int target = 0;
    if (forward)
        target = i + 1 >= songs.size() ? 0 : i + 1;
    else
        target = i - 1 < 0 ? songs.size() - 1 : i - 1;
    co_await load(m_download, songs.at(target));
}

QCoro::Task<> SameNamePanelController::downloadMissingImages(QList<SongPtr>, SongPtr)
{
    co_return;
}
