/*
 * Leads from the start page to the main page, with a stop on the way if the preferences name an
 * image that failed. scoreImageErrorGuard then asks whether to delete it, and every path ends in
 * finishStartSequence. The shared Once lets just the first arrival through, which logs in, loads
 * the books, prepares the main page and waits out the minimum time.
 */
#include "app/viewer/start_hand_over.h"

#include "app/core/files.h"
#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/core/sheet_service.h"
#include "app/core/toast_util.h"
#include "app/viewer/automatic_login.h"
#include "app/viewer/main_page_preparation.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>

namespace {
// The error keys name one faulty image; once the user has chosen, they are spent, so the sheet
// does not come back at every start.
void clearErrorKeys()
{
    PrefKeys::ErrorImagePath.set(QString());
    PrefKeys::ErrorCount.set(0);
}
} // namespace

void StartHandOver::enableImageScaling()
{
    PrefKeys::UseScale.set(true);
}

QString StartHandOver::errorSheetText(const QString& path)
{
    return QStringLiteral("检测到“") + path +
           QStringLiteral(
               "”有问题，是否删除？\r\n造成这种现象的可能有以下两个原因：\r\n1.当前运行的应用多，占用了大量"
               "内存，您可以在关闭这些应用后再试。\r\n2."
               "图片长宽比太大，手机内存不够，您可以尝试重新裁剪拼接图"
               "片。\r\n3.在设置中勾选“歌谱压缩”将大幅减少崩溃几率。");
}

QCoro::Task<> StartHandOver::scoreImageErrorGuard(std::shared_ptr<Once> once, ShowMainPage showMainPage,
                                                  LoadBooks loadBooks)
{
    const QString path = PrefKeys::ErrorImagePath.get();
    const qint64 count = PrefKeys::ErrorCount.get();
    if (path.isEmpty()) {
        co_await finishStartSequence(once, showMainPage, loadBooks);
        co_return;
    }
    // The start shows the default score, not the one that failed.
    PrefKeys::BookName.set(QString());
    PrefKeys::SongNo.set(-1);
    // A count of 3 is the first to turn scaling on; at 2 nothing changes. If the setting is on
    // already, the user is not told again.
    if (count > 2 && !PrefKeys::UseScale.get()) {
        enableImageScaling();
        showToast(QStringLiteral("已自动为您设置了歌谱压缩处理来减少崩溃几率~"));
    }
    auto* sheets = SheetService::instance();
    // With nowhere to ask, the image is kept and the start goes on; stopping here would leave the
    // user on the start page.
    if (!sheets) {
        clearErrorKeys();
        co_await finishStartSequence(once, showMainPage, loadBooks);
        co_return;
    }
    SheetRequest request;
    request.actionLabels = {QStringLiteral("删除")};
    // The callbacks capture by value because this coroutine ends once the sheet is shown, long
    // before the user answers.
    request.onActionAsync = [once, path, showMainPage, loadBooks](int) -> QCoro::Task<bool> {
        // Only a file of the data or cache folder is deleted: the key comes from a file on disk.
        if (isPathUnder(path, dataRootPath()) || isPathUnder(path, cacheDirPath()))
            deleteFileQuietly(path);
        else
            logError(QStringLiteral("deleteFile"), QStringLiteral("refused a path outside the data folder"));
        clearErrorKeys();
        co_await finishStartSequence(once, showMainPage, loadBooks);
        co_return true;
    };
    // Closing without "删除" still leads to the main page.
    request.onClose = [once, showMainPage, loadBooks]() {
        clearErrorKeys();
        // Started without being awaited, since onClose is no coroutine. Should the sheet also
        // close after "删除", handedOver makes this call return at once.
        finishStartSequence(once, showMainPage, loadBooks);
    };
    sheets->showConfirmSheet(errorSheetText(path), request);
}

QCoro::Task<> StartHandOver::finishStartSequence(std::shared_ptr<Once> once, ShowMainPage showMainPage,
                                                 LoadBooks loadBooks)
{
    if (!once || once->handedOver)
        co_return;
    // Set before the first co_await, so a second call that comes while the books load finds it and
    // returns.
    once->handedOver = true;
    QElapsedTimer elapsed;
    elapsed.start();
    if (const auto login = Registry::service<AutomaticLogin>())
        login->autoLogin();
    if (loadBooks)
        co_await loadBooks();
    // Comes after the books have loaded and before the wait, so the preparation uses up part of
    // the minimum time instead of adding to it.
    if (const auto preparation = Registry::service<MainPagePreparation>())
        preparation->prepareMainPage();
    const qint64 millis = elapsed.elapsed();
    logMessage(QStringLiteral("loadingTime:") + QString::number(millis));
    // Only the remainder is waited for; a start that took the minimum or longer moves on at once.
    // The precise timer avoids the few percent by which Qt's coarse timers may be off.
    if (millis < kMinimumStartMillis) {
        QTimer wait;
        wait.setSingleShot(true);
        wait.setTimerType(Qt::PreciseTimer);
        wait.start(static_cast<int>(kMinimumStartMillis - millis));
        co_await wait;
    }
    if (showMainPage)
        showMainPage();
}
