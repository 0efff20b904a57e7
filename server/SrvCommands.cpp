#include "server/SrvData.h"

void TvtSrv::registerCommandMethods()
{
}
