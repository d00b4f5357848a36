#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// The account of a user of the online service, as "/account/login" and "/account" return it.
struct UserAccount
{
    qint64 id = 0;
    QString loginName;
    // Only set in a record this app sends to register; written as null otherwise.
    std::optional<QString> password;
    QString name;
    QString qq;
    QString qqId;
    QString phoneNumber;
    QString email;
    bool emailVerified = false;
    double money = 0.0;
    QString createTime;

    bool isBound() const { return !phoneNumber.isEmpty() || emailVerified; }

    // id, loginName, name, qq, qqId, phoneNumber and email must be there with their types;
    // "password" is never read.
    static std::optional<UserAccount> fromJson(const nlohmann::ordered_json& json, QString* error);
    // The service reads the keys in this order; "emailVerified" is its own to set and is never
    // sent, and "money" stays a real.
    nlohmann::ordered_json toJson() const;
};
