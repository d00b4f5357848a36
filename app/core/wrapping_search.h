#pragma once

#include <functional>

// The index of the next entry after `from` (before it, going back) for which `matches` holds.
// With `wrap` the search goes round the end and looks at `from` itself last, so the current entry
// is found again when it is the only one that matches. -1 when none does.
int nextIndexWrapping(int count, int from, bool forward, bool wrap, const std::function<bool(int)>& matches);
