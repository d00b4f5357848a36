#pragma once

#include <QObject>
#include <QString>

// The play type of the player ("顺序播放", "单曲循环", "随机播放"): the preference that keeps it,
// the glyph and text its buttons show, and what follows the end of a song.
class PlayModes : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int modeIcon READ modeIcon NOTIFY changed)
    Q_PROPERTY(QString modeText READ modeText NOTIFY changed)
public:
    // App icon code points of the mode glyphs.
    static constexpr int kIconSequential = 0xE040;
    static constexpr int kIconRepeatOne = 0xE041;
    static constexpr int kIconRandom = 0xE043;

    // What the player does when a song has played to its end.
    enum class AfterEnd
    {
        next,
        repeat,
        random,
        none,
    };

    explicit PlayModes(QObject* parent = nullptr);

    // The glyph follows the stored play type from now on, also when another part changes it.
    void followPreference();
    int modeIcon() const { return m_modeIcon; }
    QString modeText() const { return m_modeText; }
    // In order, repeat one, random, and round again.
    void cyclePlayMode();
    static AfterEnd afterEnd();

Q_SIGNALS:
    void changed();

private:
    static QString modeTextFor(qint64 playType);
    void setModeIconFor(qint64 playType);
    void setModeText(const QString& text);

    int m_modeIcon = kIconRandom;
    QString m_modeText;
};
