#include "server/SrvData.h"

void TvtSrv::registerAdminMethods()
{
}
