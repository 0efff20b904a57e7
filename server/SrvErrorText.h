#pragma once

#include <QString>
#include <exception>

// The message of an exception as the server's error texts quote it.
QString exceptionText(const std::exception &error);
