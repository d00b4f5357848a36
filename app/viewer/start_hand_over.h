#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <memory>

// The last step of the start sequence: the guard against a score image that made the previous
// run fail, then the book load and the hand-over from the start page to the main page, which
// happens once and not before the start page was up for 200 ms.
namespace StartHandOver {
using ShowMainPage = std::function<void()>;
// The book list and the custom-book scan, run by the hand-over after the automatic log-in has
// started and timed for the log "loadingTime:".
using LoadBooks = std::function<QCoro::Task<>()>;
inline constexpr int kMinimumStartMillis = 200;
// One start's hand-over, shared by the answers of the guard's sheet so that it happens once.
struct Once
{
    bool handedOver = false;
};

QCoro::Task<> scoreImageErrorGuard(std::shared_ptr<Once> once, ShowMainPage showMainPage,
                                   LoadBooks loadBooks = {});
QCoro::Task<> finishStartSequence(std::shared_ptr<Once> once, ShowMainPage showMainPage,
                                  LoadBooks loadBooks = {});
void enableImageScaling();
// The sheet's text for a faulty image path.
QString errorSheetText(const QString& path);
} // namespace StartHandOver
