#include "host/host_platform.h"

void HostPlatform::beginProcess() {}

void HostPlatform::endProcess() {}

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
