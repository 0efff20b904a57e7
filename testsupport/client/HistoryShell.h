#pragma once

#include "testsupport/client/ClientRuntimeFixture.h"

#include "core/objects/vtFunctionBuffer.h"
#include "core/objects/vtFunctionItem.h"

// A shell with the main window's history of opened lists.
class HistoryShell : public ScriptedShell
{
public:
    TvtFunctionBuffer buffer;

    TvtFunctionBuffer *historyBuffer() override { return &buffer; }
};
