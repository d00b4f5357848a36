#pragma once

#include <QtGlobal>
#include <functional>

class StateDatabase;
struct ServiceReply;
struct ServiceRequest;

// The account routes beyond log-in and "/account": SMS and e-mail codes, phone binding,
// password change and reset, deletion. Codes are issued into the state file and read back by
// tests through "POST /control/account-codes". Binding a phone and resetting by phone are
// taken only after a recent successful "/sms/commit" for that number.
namespace AccountRoutes {
using Handler = std::function<ServiceReply(const ServiceRequest&)>;
using AddRoute = std::function<void(const char* method, const char* path, Handler handler)>;

void install(StateDatabase& db, const AddRoute& route);

inline constexpr qint64 kCodeLifetimeMillis = 10 * 60 * 1000;
// Wrong tries of "/sms/commit" after which the number's code is spent.
inline constexpr qint64 kMaxWrongCodes = 5;
} // namespace AccountRoutes
