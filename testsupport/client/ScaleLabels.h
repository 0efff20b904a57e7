#pragma once

#include "core/session/ProfileValues.h"

// Weight barcodes switched on in `settings`, laid out as the scales of the
// tests print them: "2", the item code in 2..7, the kilograms in 8..9 and the
// grams in 10..12, a check digit last.
inline void UseScaleLabels(ProfileValues &settings)
{
    settings.BC_Enabled = true;
    settings.BC_CodeFrom = 2;
    settings.BC_CodeTo = 7;
    settings.BC_Weight_IntFrom = 8;
    settings.BC_Weight_IntTo = 9;
    settings.BC_Weight_FracFrom = 10;
    settings.BC_Weight_FracTo = 12;
}
