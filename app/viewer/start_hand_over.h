#pragma once

#include <QCoro/QCoroTask>
#include <functional>

// The last step of the start sequence: the guard against a score image that made the previous
// run fail, then the book load and the hand-over from the start page to the main page, which
// happens once and not before the start page was up for 200 ms.
namespace StartHandOver {
using ShowMainPage = std::function<void()>;
inline constexpr int kMinimumStartMillis = 200;

QCoro::Task<> scoreImageErrorGuard(ShowMainPage showMainPage);
QCoro::Task<> finishStartSequence(ShowMainPage showMainPage);
void enableImageScaling();
// The sheet's text for a faulty image path.
QString errorSheetText(const QString& path);
// Forgets that the hand-over happened (tests only).
void resetForTests();
} // namespace StartHandOver
