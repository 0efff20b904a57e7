#include "server/SrvData.h"

void TvtSrv::registerRegistryMethods()
{
}
