#include "server/SrvData.h"

void TvtSrv::registerProviderAdminMethods()
{
}
