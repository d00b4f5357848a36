#include "host/host_platform.h"

#include <windows.h>
#include <objbase.h>

#include <cstdio>

void HostPlatform::beginProcess()
{
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) {
        if (AllocConsole()) {
            FILE* unused = nullptr;
            if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0)
                _dup2(_fileno(stdout), 1);
            if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0)
                _dup2(_fileno(stdout), 2);
        }
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

void HostPlatform::endProcess()
{
    CoUninitialize();
}
