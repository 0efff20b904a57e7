// The display formats follow the profile's precisions.

#include "core/session/DisplayFormats.h"
#include "core/session/ProfileValues.h"
#include "testsupport/client/WithClientSession.h"

#include <gtest/gtest.h>

namespace {

using DisplayFormatSettings = WithClientSession<>;

TEST_F(DisplayFormatSettings, AreRebuiltFromThePrecisions)
{
    Profile().PricePrecision = 3;
    // The sign selects the kind of decimals: 3 gives the fixed ",0.000", while -3 gives ",0.###",
    // which drops trailing zeros.
    Profile().MatPrecision = -3;
    InitPriceFormats();
    InitAmountFormat();
    EXPECT_EQ(CurrentDisplayFormats().PriceFormat, ",0.000");
    EXPECT_EQ(CurrentDisplayFormats().PriceColumnFormat, ",0.000");
    EXPECT_EQ(CurrentDisplayFormats().PriceTrimFormat, ",0.###");
    EXPECT_EQ(CurrentDisplayFormats().AmountFormat, ",0.###");
    Profile().PricePrecision = 0;
    Profile().MatPrecision = 0;
    // The formats are kept as finished strings, so a changed precision shows only after this call.
    // Zero removes the decimal point too.
    InitPriceFormats();
    InitAmountFormat();
    EXPECT_EQ(CurrentDisplayFormats().PriceFormat, ",0");
    EXPECT_EQ(CurrentDisplayFormats().AmountFormat, ",0");
}

} // namespace
