#pragma once

#include "app/service/rest_client.h"

#include <QList>
#include <QString>

// Builds the header and query maps of the endpoint wrappers, in the order the values are added.
class EndpointParams
{
public:
    EndpointParams& add(const char* name, const QString& value)
    {
        m_json[name] = value.toStdString();
        return *this;
    }
    EndpointParams& add(const char* name, qint64 value)
    {
        m_json[name] = value;
        return *this;
    }
    EndpointParams& add(const char* name, bool value)
    {
        m_json[name] = value;
        return *this;
    }
    EndpointParams& add(const char* name, const QList<qint64>& values)
    {
        m_json[name] = nlohmann::ordered_json::array();
        for (qint64 value : values)
            m_json[name].push_back(value);
        return *this;
    }
    operator RequestParams() const { return m_json; }

private:
    RequestParams m_json = RequestParams::object();
};
