#pragma once

#include "app/transfer/score_upload_sheets.h"

#include <QPointer>
#include <QWidget>

class SheetOverlay;

// The sheets of a score upload on the app's sheet layer: "歌谱信息" with its fields and word
// chips, the compare sheet of the picked and re-encoded images, and "修改分类".
class ScoreUploadSheetViews : public ScoreUploadSheets
{
public:
    void showScoreInfoSheet(ScoreUploadController* controller, ScoreInfoRequest request) override;
    void showResizeCompareSheet(ScoreUploadController* controller, CompareRequest request) override;
    void closeCompareSheet() override;
    void showCategorySheet(const QString& text, std::function<QCoro::Task<bool>(QString)> onSave) override;

private:
    QPointer<SheetOverlay> m_compare;
};
