#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class StateDatabase;
struct ServiceReply;
struct ServiceRequest;

// The uploads: score images ("/image/add", "/image/upload"), songs ("/music/upload") and
// song-list covers ("/music/FrontCover/" + id), each a multipart body with one "file" part.
// The bytes are kept in a folder beside the state file and served by the download routes;
// "POST /control/review" sets the review state of an upload.
namespace UploadRoutes {
using Handler = std::function<ServiceReply(const ServiceRequest&)>;
using AddRoute = std::function<void(const char* method, const char* path, Handler handler)>;

void install(StateDatabase& db, const QString& uploadDir, const std::function<qint64()>& nextStamp,
             const AddRoute& route, const AddRoute& prefixRoute);

struct FilePart
{
    QString fileName;
    QByteArray bytes;
};
// The part named "file" of a multipart/form-data body, or nothing.
std::optional<FilePart> filePart(const QByteArray& contentType, const QByteArray& body);
} // namespace UploadRoutes
