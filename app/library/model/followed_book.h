#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// A book the user follows, as the service keeps it for the account ("/favorite/books").
struct FollowedBook
{
    qint64 bookId = 0;
    bool isMarked = false;
    qint64 customOrder = 99;
    // The service's change stamp; 0 in records this app sends.
    qint64 timestamp = 0;
    QString loginName;

    static std::optional<FollowedBook> fromJson(const nlohmann::ordered_json& json, QString* error);
    // Exactly the five keys, in this order.
    nlohmann::ordered_json toJson() const;
};
