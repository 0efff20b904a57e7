#pragma once
#include "core.h"
#include <QtGui>
#include <QtWidgets>
