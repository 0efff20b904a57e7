#pragma once
#include "gui.h"
#include <QtTest>
#include <gtest/gtest.h>
