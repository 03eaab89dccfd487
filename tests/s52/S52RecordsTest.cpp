/*
 * Pins down how look-up entries are ordered and replaced, and how symbol names become keys, using
 * records on the stack and no library.
 */
#include "s52/S52Records.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Conditions share one text, because the cases differ only in how many there are.
LUPrec Entry(const char* cls, int attcCount, int sequence, int rcid = 0)
{
    LUPrec e;
    std::strncpy(e.className.data(), cls, 6);
    e.ATTC.assign(std::size_t(attcCount), "CATACH8");
    e.sequence = sequence;
    e.RCID = rcid;
    return e;
}

TEST(S52Records, LookupsSortByClassBytesThenMoreConditionsThenSequence)
{
    struct Case { LUPrec a, b; bool aFirst; };
    const Case cases[] = {
        {Entry("$AREAS", 0, 9), Entry("ACHARE", 0, 1), true},  // bytes: '$' before 'A'
        {Entry("ACHARE", 2, 9), Entry("ACHARE", 1, 1), true},  // more ATTC first
        {Entry("ACHARE", 1, 3), Entry("ACHARE", 1, 4), true},  // lower sequence
        {Entry("BOYLAT", 0, 0), Entry("ACHARE", 3, 0), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareLUPrec(c.a, c.b) < 0, c.aFirst) << c.a.className.data() << " " << c.b.className.data();
        // None of the pairs is a tie, so swapping the arguments has to turn the answer round.
        EXPECT_EQ(CompareLUPrec(c.b, c.a) < 0, !c.aFirst);
    }
}

TEST(S52Records, AKnownRcidReplacesItsFirstMatchAndEqualsGoFirst)
{
    LUPrec a = Entry("ACHARE", 0, 5, 1), b = Entry("ACHARE", 0, 5, 2), c = Entry("ACHARE", 0, 5, 1);
    LUPrec d = Entry("ACHARE", 1, 9, 3);
    a.INST = std::make_unique<std::wstring>(L"x");
    // The table holds bare pointers. Replacing an entry frees its payload but not the record,
    // which is why a can still be read afterwards.
    LUPTable t;
    t.Insert(&a);
    t.Insert(&b);  // equal to a: goes before it
    ASSERT_EQ(t.entries.size(), 2u);
    EXPECT_EQ(t.entries[0], &b);
    t.Insert(&c);  // RCID 1 again: a leaves, its payload freed
    ASSERT_EQ(t.entries.size(), 2u);
    EXPECT_EQ(t.entries[0], &c);
    EXPECT_EQ(a.INST, nullptr);
    t.Insert(&d);  // more conditions: first
    EXPECT_EQ(t.entries[0], &d);
}

TEST(S52Records, SymbolKeysStopAtEightCharactersOrAZero)
{
    // Eight characters without a terminator: the count alone has to stop the reading here.
    const char full[8] = {'A', 'C', 'H', 'A', 'R', 'E', '5', '1'};
    EXPECT_EQ(SymbolKeyFromName(full), L"ACHARE51");
    EXPECT_EQ(SymbolKeyFromName("QUESMRK1V"), L"QUESMRK1");
    EXPECT_EQ(SymbolKeyFromName("AB\0CD"), L"AB");
}

} // namespace
