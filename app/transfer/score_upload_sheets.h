#pragma once

#include "app/library/model/song.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

class ScoreUploadController;

// The particulars the sheet "歌谱信息" starts with, and what runs once they are confirmed.
struct ScoreInfoRequest
{
    qint64 id = 0;
    QString title;
    qint64 no = 0;
    QString multiTag;
    bool isAddendum = false;
    QString remark;
    QString category;
    std::function<void(Song)> continuation;
};

// What the sheet's fields hold when "确定" is pressed.
struct ScoreInfoFields
{
    QString numberText;
    QString multiTag;
    bool isAddendum = false;
    QString title;
    QString category;
    QString remark;
};

// The picked image beside its re-encoded copy, for the user to choose which one to send.
struct CompareRequest
{
    QString pickedFile;
    QString pickedText;
    QString newFile;
    QString newText;
    QString uploadHost;
    Song entry;
    bool offerOriginal = false; // "上传原图" only for originals under 512 KB
};

// The two sheets of a score upload, served by the upload page; the controller asks for them
// and the sheets call back into it.
class ScoreUploadSheets
{
public:
    virtual ~ScoreUploadSheets() = default;
    virtual void showScoreInfoSheet(ScoreUploadController* controller, ScoreInfoRequest request) = 0;
    virtual void showResizeCompareSheet(ScoreUploadController* controller, CompareRequest request) = 0;
    virtual void closeCompareSheet() = 0;
    // "修改分类": the book's category text in a multi-line field; onSave answers whether it closes.
    virtual void showCategorySheet(const QString& text, std::function<QCoro::Task<bool>(QString)> onSave) = 0;
};
