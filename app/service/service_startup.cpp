#include "app/service/service_startup.h"

#include "app/service/api_host_choice.h"
#include "app/service/file_download.h"
#include "app/service/host_list.h"
#include "app/service/online_config.h"
#include "app/core/preference_keys.h"

void ServiceStartup::install(const StepRegistrar& addBackgroundStep, const StepRegistrar& addCloseStep)
{
    if (addBackgroundStep) {
        addBackgroundStep([]() { checkPrimaryApiHost(); });
        addBackgroundStep([]() { checkSecondaryApiHost(); });
        addBackgroundStep([]() { refreshOnlineConfig(); });
        addBackgroundStep([]() { HostList::loadDownloadHosts(); });
        addBackgroundStep([]() { HostList::refreshHostList(); });
    }
    if (addCloseStep) {
        addCloseStep([]() {
            if (PrefKeys::ClearCache.get())
                DownloadedFiles::deleteAll();
        });
    }
}
