/*
 * Keeps the play type in a preference and derives the glyph, the text and the step after a song
 * from it. The text is set by the constructor and cyclePlayMode(), the glyph by followPreference()
 * and its listener.
 */
#include "app/songs/play_modes.h"

#include "app/core/preference_keys.h"
#include "app/core/preferences.h"

PlayModes::PlayModes(QObject* parent) : QObject(parent), m_modeText(modeTextFor(PrefKeys::PlayType.get())) {}

QString PlayModes::modeTextFor(qint64 playType)
{
    switch (playType) {
    case 0:
        return QStringLiteral("顺序播放");
    case 1:
        return QStringLiteral("单曲循环");
    default:
        return QStringLiteral("随机播放");
    }
}

void PlayModes::followPreference()
{
    setModeIconFor(PrefKeys::PlayType.get());
    addPrefListener(PrefKeys::PlayType.name(), this, [this](const PrefValue& value) {
        // A value that is no integer becomes -1, which matches no case in setModeIconFor(), so the
        // glyph stays.
        setModeIconFor(value.is_number_integer() ? value.get<qint64>() : -1);
    });
}

void PlayModes::setModeIconFor(qint64 playType)
{
    int icon = m_modeIcon;
    switch (playType) {
    case 0:
        icon = kIconSequential;
        break;
    case 1:
        icon = kIconRepeatOne;
        break;
    case 2:
        icon = kIconRandom;
        break;
    default:
        break;
    }
    if (icon == m_modeIcon)
        return;
    m_modeIcon = icon;
    Q_EMIT changed();
}

void PlayModes::setModeText(const QString& text)
{
    if (text == m_modeText)
        return;
    m_modeText = text;
    Q_EMIT changed();
}

void PlayModes::cyclePlayMode()
{
    const qint64 type = PrefKeys::PlayType.get();
    // Goes 0, 1, 2, then 0; a stored value above 2 also returns to 0.
    const qint64 next = type > 1 ? 0 : type + 1;
    PrefKeys::PlayType.set(next);
    setModeText(modeTextFor(next));
}

// Reads the preference at each call, so a mode changed during a song counts when that song ends.
PlayModes::AfterEnd PlayModes::afterEnd()
{
    switch (PrefKeys::PlayType.get()) {
    case 0:
        return AfterEnd::next;
    case 1:
        return AfterEnd::repeat;
    case 2:
        return AfterEnd::random;
    default:
        return AfterEnd::none;
    }
}
