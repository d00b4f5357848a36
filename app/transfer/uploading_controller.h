#pragma once

#include "app/core/base_controller.h"
#include "app/service/multipart_upload.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// The base of the two upload pages' controllers: the flag "an upload of this page is in flight"
// and the percentage of the one sending, which the pages show as a round badge.
class UploadingController : public BaseController
{
    Q_OBJECT
    Q_PROPERTY(bool uploading READ uploading NOTIFY uploadingChanged)
    Q_PROPERTY(int uploadPercent READ uploadPercent NOTIFY uploadPercentChanged)
public:
    using BaseController::BaseController;

    bool uploading() const { return m_uploadsInFlight > 0; }
    int uploadPercent() const { return m_uploadPercent; }

    // Every upload started for this page counts in the flag until it ends.
    void beginUpload();
    void endUpload();
    void setUploadPercent(int percent);
    // A progress callback that moves this page's percentage while the page lives.
    UploadProgress percentReporter();

    // Sends one mp3 for a score inside the flag; a failure is shown as a toast. The new music id,
    // or nothing when it failed or the page went meanwhile.
    QCoro::Task<std::optional<qint64>> sendSongFile(QString host, QString loginName, qint64 scoreId, int type,
                                                    QString file);

Q_SIGNALS:
    void uploadingChanged();
    void uploadPercentChanged();

private:
    int m_uploadsInFlight = 0;
    int m_uploadPercent = 0;
};
