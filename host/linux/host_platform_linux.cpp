#include "host/host_platform.h"

void HostPlatform::beginProcess() {}

void HostPlatform::endProcess() {}
