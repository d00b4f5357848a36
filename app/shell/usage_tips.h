#pragma once

#include <QList>
#include <QString>

class HomeSurface;

// One tip per start, in table order over successive runs; "UsedNotes" holds "<id>" for each
// tip already shown.
namespace UsageTips {
struct Tip
{
    int id;
    int seconds;
    QString text;
};

const QList<Tip>& tips();
void showUsageTip(HomeSurface& home);
} // namespace UsageTips
