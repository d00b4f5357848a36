#include "tests/support/service_test_state.h"

#include "app/service/file_download.h"
#include "app/service/host_list.h"
#include "app/service/online_config.h"
#include "app/service/rest_client.h"

void ServiceTestState::reset()
{
    OnlineConfig::resetForTests();
    HostList::resetForTests();
    DownloadedFiles::resetForTests();
    RestClient::setTimeoutMillisForTests(0);
}
