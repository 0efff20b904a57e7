#pragma once

// The trace switch and unit of the navigation window's sources.
extern bool ccMainTrace;
extern const int CCMainUnit;
