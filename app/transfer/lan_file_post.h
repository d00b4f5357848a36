#pragma once

#include "app/service/rest_client.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

// Posts one local file as a multipart form with the one field "file" (file name: the time in
// milliseconds followed by its base name), the extra headers beside the client's own. Calls done
// and answers true only for a 200; any other status or error is logged and answers false.
QCoro::Task<bool> postFileToLanServer(RestClient& client, QString url, QString localFile,
                                      std::function<void()> done, RequestParams extraHeaders);
