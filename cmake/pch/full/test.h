#pragma once
#include "core.h"
#include <QtTest>
#include <gtest/gtest.h>
