/*
 * Prints the time of a start moment when VELMORA_START_MARKS is defined; otherwise the body is
 * empty.
 */
#include "app/core/start_marks.h"

#ifdef VELMORA_START_MARKS
#include <QSet>
#include <QString>
#include <chrono>
#include <cstdio>
#endif

void StartMarks::mark([[maybe_unused]] const char* moment)
{
#ifdef VELMORA_START_MARKS
    static QSet<QString> seen;
    const QString name = QString::fromLatin1(moment);
    // A repeated moment is dropped, so its first time stands.
    if (seen.contains(name))
        return;
    seen.insert(name);
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const double ms = std::chrono::duration<double, std::milli>(now).count();
    std::fprintf(stderr, "velmora-mark %s %.3f\n", moment, ms);
    // Pushes the line out even if stderr was given a buffer.
    std::fflush(stderr);
#endif
}
