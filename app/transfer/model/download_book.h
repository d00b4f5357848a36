#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// A book the service offers for download ("/download/list"), with the sizes it shows and what
// the user chose of it.
struct DownloadBook
{
    QString bookName;
    QString bSize;
    QString gSize;
    QString pSize;
    bool accompaniments = false;
    bool songs = false;
    bool scores = false;

    // The four sizes are required texts.
    static std::optional<DownloadBook> fromJson(const nlohmann::ordered_json& json, QString* error);
};
