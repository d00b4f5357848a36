#pragma once

#include "app/core/enums.h"

// The value sets of the service's requests.
namespace ServiceEnums {
Q_NAMESPACE

enum class CodeScene
{
    binding,
    resetPassword,
    unbinding
};
Q_ENUM_NS(CodeScene)
enum class HttpMethod
{
    get,
    post
};
Q_ENUM_NS(HttpMethod)
} // namespace ServiceEnums

using ServiceEnums::CodeScene;
using ServiceEnums::HttpMethod;

template <> constexpr const char* enumTypeName<CodeScene>()
{
    return "Scene";
}
template <> constexpr const char* enumTypeName<HttpMethod>()
{
    return "HttpMethod";
}
