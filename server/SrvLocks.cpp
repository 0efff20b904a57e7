#include "server/SrvData.h"

void TvtSrv::registerLockMethods()
{
}
