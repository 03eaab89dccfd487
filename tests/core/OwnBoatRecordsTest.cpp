/*
 * Checks that default-constructed records start out cleared and that copies of them are
 * independent values. Callers can then keep a copy, such as a history entry, and change it without
 * touching the original.
 */
#include "core/GribZoneConfig.h"
#include "core/NavData.h"
#include "core/RacerEntry.h"

#include <gtest/gtest.h>

TEST(OwnBoatRecords, NewSampleHoldsNoValidValueAndApparentWindMinusOne)
{
    const NavData fresh;
    for (const NavQuantity* q : {&fresh.BSP, &fresh.SOG, &fresh.HDG, &fresh.COG, &fresh.depth, &fresh.cTWS,
                                 &fresh.DTW, &fresh.gribTWS, &fresh.polarBSP, &fresh.rudder})
        EXPECT_FALSE(q->valid);
    EXPECT_FALSE(fresh.positionValid);
    EXPECT_EQ(fresh.sampleTime.dayCount, 0.0);
    EXPECT_EQ(fresh.sampleTime.year, 0);  // cleared, not a calendar date

    // Apparent wind starts at -1, a speed that cannot occur, and its valid flag is false besides;
    // a copy must carry both.
    EXPECT_EQ(fresh.AWA.value, -1.0);
    EXPECT_FALSE(fresh.AWA.valid);
    EXPECT_EQ(fresh.AWS.value, -1.0);
    const NavData copy = fresh;  // a history entry
    EXPECT_EQ(copy.AWA.value, -1.0);
    EXPECT_EQ(copy.AWS.value, -1.0);
    EXPECT_FALSE(copy.AWS.valid);
}

TEST(OwnBoatRecords, CopiesOwnTheirTextsAndModelSets)
{
    GribZoneConfig zone;
    zone.name = "Channel";
    zone.models = {1, 3};
    GribZoneConfig copy = zone;
    copy.models.insert(7);
    copy.name += " West";
    // The original is read after the copy was changed, so storage shared between them would show
    // the added 7 here.
    EXPECT_EQ(zone.models, (std::set<std::int32_t>{1, 3}));
    EXPECT_EQ(zone.name, "Channel");
    EXPECT_EQ(copy.models, (std::set<std::int32_t>{1, 3, 7}));
    EXPECT_EQ(GribZoneConfig().lon2, 0.0f);

    RacerEntry racer;
    racer.name = L"Pen Duick";
    racer.label = L"Tabarly";
    RacerEntry other = racer;
    other.name = L"Other";
    EXPECT_EQ(racer.name, L"Pen Duick");
    EXPECT_EQ(other.label, L"Tabarly");
}
