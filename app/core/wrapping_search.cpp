/*
 * Searches from the neighbour of the start index to the end, then wraps in a second pass.
 */
#include "app/core/wrapping_search.h"

int nextIndexWrapping(int count, int from, bool forward, bool wrap, const std::function<bool(int)>& matches)
{
    if (count <= 0)
        return -1;
    const int step = forward ? 1 : -1;
    for (int k = from + step; k >= 0 && k < count; k += step) {
        if (matches(k))
            return k;
    }
    if (!wrap)
        return -1;
    // With count 5 and from 3 going forward, the first pass tests 4 and this one 0, 1, 2, 3.
    for (int k = forward ? 0 : count - 1; forward ? k <= from : k >= from; k += step) {
        if (matches(k))
            return k;
    }
    return -1;
}
