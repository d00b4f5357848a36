#include "app/service/request_service.h"

std::optional<QString> EnvelopeData::toText(const Json& result, QString*)
{
    if (result.is_string())
        return QString::fromStdString(result.get<std::string>());
    if (result.is_null())
        return QString();
    return QString::fromStdString(result.dump());
}

std::optional<qint64> EnvelopeData::toInteger(const Json& result, QString* error)
{
    if (result.is_number_integer())
        return result.get<qint64>();
    if (result.is_null())
        return 0;
    if (error)
        *error = QStringLiteral("the reply holds no integer");
    return std::nullopt;
}
