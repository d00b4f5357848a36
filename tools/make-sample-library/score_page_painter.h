#pragma once

#include <QByteArray>
#include <QString>

// Draws one made-up score page (title, number, staves with notes) on an A4-like page and
// encodes it as JPEG. The same input always gives the same bytes.
class ScorePagePainter
{
public:
    struct Page
    {
        quint32 seed = 0;
        QString bookName;
        QString numberText;
        QString title;
    };

    static QByteArray paintJpeg(const Page& page);

    static constexpr int kWidth = 744;
    static constexpr int kHeight = 1052;
};
