#pragma once

#include "app/core/base_controller.h"
#include "app/library/model/song.h"
#include "app/service/request_result.h"

#include <QCoro/QCoroTask>
#include <functional>

// The plain words of the score on the score screen, shown in place of its image: the offline
// copy at once, then the service's; beside a score the user made, its ".txt" file.
class SongWordsViewController : public BaseController
{
    Q_OBJECT
    Q_PROPERTY(QString words READ words NOTIFY wordsChanged)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY styleChanged)
    Q_PROPERTY(int align READ align NOTIFY styleChanged)
public:
    static constexpr double kMinFontSize = 4;
    static constexpr double kMaxFontSize = 120;
    static constexpr auto kNoWords = u"歌词尚未编辑，请耐心等待，或者使用PC版Velmora自行编辑。";

    struct Sources
    {
        std::function<QCoro::Task<QString>(qint64 scoreId)> offlineWords;
        std::function<QCoro::Task<RequestResult<QString>>(qint64 scoreId)> download;
        std::function<QCoro::Task<>(qint64 scoreId, QString words)> store;
        std::function<QString(const QString& path)> readFile;
    };
    static Sources defaultSources();

    explicit SongWordsViewController(QObject* parent = nullptr);
    void setSources(Sources sources) { m_sources = std::move(sources); }

    QString words() const { return m_words; }
    double fontSize() const { return m_fontSize; }
    // 0 left, 1 centre, 2 right; another stored value keeps the text centred with no button lit.
    int align() const { return m_align; }
    Qt::Alignment textAlignment() const;
    bool isShown() const { return m_shown; }
    void setShown(bool shown) { m_shown = shown; }

    // The words file of a score the user made: <data root>/<book>/[f]<number><letters><title>.txt.
    static QString wordsFilePath(const Song& score);

    QCoro::Task<> loadSongWords(SongPtr score);
    void setWordsAlign(int align);
    void enlargeWordsFont();
    void shrinkWordsFont();
    void copyWords();

Q_SIGNALS:
    void wordsChanged();
    void styleChanged();

protected:
    void onStart() override;

private:
    void setWords(const QString& words);

    Sources m_sources;
    QString m_words;
    double m_fontSize = 16;
    int m_align = 1;
    bool m_shown = false;
    SongPtr m_lastScore;
    bool m_loadedOnce = false;
    quint64 m_generation = 0;
};
