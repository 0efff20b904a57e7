#include "server/SrvData.h"

void TvtSrv::registerUpgradeMethods()
{
}
