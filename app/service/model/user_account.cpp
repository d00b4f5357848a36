#include "app/service/model/user_account.h"

#include "app/core/json_fields.h"

std::optional<UserAccount> UserAccount::fromJson(const nlohmann::ordered_json& json, QString* error)
{
    JsonFields fields(json);
    UserAccount account;
    account.id = fields.requiredInt("id");
    account.loginName = fields.requiredText("loginName");
    account.name = fields.requiredText("name");
    account.qq = fields.requiredText("qq");
    account.qqId = fields.requiredText("qqId");
    account.phoneNumber = fields.requiredText("phoneNumber");
    account.email = fields.requiredText("email");
    account.emailVerified = fields.optionalBool("emailVerified", false);
    account.money = fields.optionalReal("money", 0.0);
    account.createTime = fields.optionalText("createTime");
    if (!fields.ok()) {
        if (error)
            *error = fields.error();
        return std::nullopt;
    }
    return account;
}

nlohmann::ordered_json UserAccount::toJson() const
{
    nlohmann::ordered_json json;
    json["id"] = id;
    json["loginName"] = loginName.toStdString();
    json["password"] = JsonFields::json(password);
    json["name"] = name.toStdString();
    json["qq"] = qq.toStdString();
    json["qqId"] = qqId.toStdString();
    json["phoneNumber"] = phoneNumber.toStdString();
    json["email"] = email.toStdString();
    json["money"] = money;
    json["createTime"] = createTime.toStdString();
    return json;
}
