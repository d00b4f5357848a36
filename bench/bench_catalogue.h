#pragma once

// The pieces of the generated catalogue the search and list benchmarks share.

#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace Bench {
// A shipped schema file of assets/sql.
inline QString schema(const char* name)
{
    QFile file(QStringLiteral(VELMORA_SOURCE_DIR "/assets/sql/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Four-character phrases from a pool of common characters; titles hold two, lyrics about fifty.
inline QStringList makePhrases(QRandomGenerator& random)
{
    const QString pool =
        QStringLiteral("主爱恩典平安喜乐赞美光明生命道路真理信心盼望荣耀救恩圣灵天父羔羊十架宝血"
                       "恩友同行安息江河山岭花草清晨黄昏星辰日月风雨海洋田野城门家乡歌声心灵");
    QStringList phrases;
    for (int i = 0; i < 2000; ++i) {
        QString phrase;
        for (int c = 0; c < 4; ++c)
            phrase += pool.at(random.bounded(pool.size()));
        phrases.append(phrase);
    }
    return phrases;
}
} // namespace Bench
