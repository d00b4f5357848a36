#include "host/host_platform.h"

#include <fontconfig/fontconfig.h>
#include <malloc.h>
#include <mutex>
#include <thread>

namespace {
std::thread g_fontConfigReader;
std::once_flag g_fontConfigRead;
} // namespace

void HostPlatform::beginProcess()
{
    // Two malloc arenas rather than one per core: the pooled threads do short bursts of work
    // (reading a page, a query, the fonts), and each arena of their own kept its freed memory
    // for the rest of the run. Set before any thread starts.
    mallopt(M_ARENA_MAX, 2);
    // The configuration is parsed once per process and kept as fontconfig's current one; Qt's
    // font database finds it ready.
    g_fontConfigReader = std::thread([]() { FcInit(); });
}

void HostPlatform::finishBeginProcess()
{
    // Called from the font database's reader and at the end of the process, maybe both at once.
    std::call_once(g_fontConfigRead, []() {
        if (g_fontConfigReader.joinable())
            g_fontConfigReader.join();
    });
}

void HostPlatform::endProcess()
{
    finishBeginProcess();
}

std::vector<std::string> HostPlatform::entryArguments(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

const char* HostPlatform::moduleFileName()
{
    return "libapp.so";
}

void HostPlatform::applySystemTheme(std::uintptr_t) {}

void HostPlatform::handleNativeMessage(const void*) {}
