#pragma once

#include <QString>

// When the build was configured, "yyyy-MM-dd hh:mm": shown in the version text.
QString BuildStamp();
