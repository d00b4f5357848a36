#pragma once

#include <QString>
#include <functional>

class StateDatabase;
struct ServiceReply;
struct ServiceRequest;

// Timed lyrics and song words: the texts with their editor and checker, uploads that wait for
// an auditor, the auditors' check and the per-book task lists. Only the names given with
// --auditor may check.
namespace LyricRoutes {
using Handler = std::function<ServiceReply(const ServiceRequest&)>;
using AddRoute = std::function<void(const char* method, const char* path, Handler handler)>;

void install(StateDatabase& db, const AddRoute& route,
             std::function<bool(const QString& loginName)> isAuditor);
} // namespace LyricRoutes
