/*
 * Builds the presentation library from a scratch folder and checks the state it keeps between
 * draws. The no-show list, display category and class visibility affect one another, so several
 * tests step through a sequence of calls in which each result rests on the one before. The state
 * hash and the shipped class list are compared with what Python's zlib and csv modules make of the
 * same input, so those tests need /usr/bin/python3. Mariner parameters are reached through free
 * functions rather than the library object, so a value set in one test is still there in the next.
 */
#include "s52/S52plib.h"

#include "core/TextConversions.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

const char* kLibrary =
    "<chartsymbols><color-tables>"
    "<color-table name='DAY_BRIGHT'><graphics-file name='rastersymbols-day.png'/><color name='CHBLK' r='1' g='1' b='1'/></color-table>"
    "<color-table name='DUSK'><graphics-file name='rastersymbols-dusk.png'/><color name='CHBLK' r='2' g='2' b='2'/></color-table>"
    "<color-table name='NIGHT'><graphics-file name='rastersymbols-dark.png'/><color name='CHBLK' r='3' g='3' b='3'/></color-table>"
    "</color-tables></chartsymbols>";

struct Fixture {
    // Declared before lib so that it is destroyed after it.
    TempFolder folder{"s52plib"};
    std::unique_ptr<S52plib> lib;
    explicit Fixture(const std::string& csv = "\"Code\",\"ObjectClass\",\"Acronym\"\n1,Depth area,DEPARE,x\n")
    {
        folder.Write("chartsymbols.xml", kLibrary);
        folder.Write("s57objectclasses.csv", csv);
        // Both files have to be in place by now, because the constructor reads them. The RLE file
        // itself is never written: its path leads to the folder, and the library loads from
        // chartsymbols.xml there.
        lib = std::make_unique<S52plib>(folder / "S52RAZDS.RLE", false);
    }
};

TEST(S52plib, ConstructionLeavesMQualAloneInTheNoShowList)
{
    Fixture f;
    ASSERT_TRUE(f.lib->loaded);
    ASSERT_EQ(f.lib->noShowList.size(), 1u);
    EXPECT_STREQ(f.lib->noShowList[0].acronym.data(), "M_QUAL");
    EXPECT_EQ(f.lib->DisplayCategory, 'O');
    f.lib->SetDisplayCategory('O');  // the same category keeps it
    EXPECT_EQ(f.lib->noShowList.size(), 1u);
    f.lib->SetDisplayCategory(1);  // a new one empties it
    EXPECT_TRUE(f.lib->noShowList.empty());
}

TEST(S52plib, NoShowEntriesCompareInSixCharacters)
{
    Fixture f;
    f.lib->AddToNoShowList("LIGHTS");
    // Equal in the first six characters, yet stored as a second entry, since adding does not look
    // for duplicates. Removal therefore has to take out both, as the last check shows.
    f.lib->AddToNoShowList("LIGHTSXX");
    EXPECT_EQ(f.lib->noShowList.size(), 2u);
    EXPECT_TRUE(f.lib->IsInNoShowList("LIGHTS99"));
    f.lib->RemoveFromNoShowList("ABSENT");
    EXPECT_EQ(f.lib->noShowList.size(), 2u);
    f.lib->RemoveFromNoShowList("LIGHTS");
    EXPECT_FALSE(f.lib->IsInNoShowList("LIGHTS"));
}

TEST(S52plib, AnchorInfoFollowsTheCategory)
{
    Fixture f;
    f.lib->SetAnchorInfoShown(false);  // category 'O': added
    EXPECT_TRUE(f.lib->IsInNoShowList("ACHARE"));
    f.lib->SetDisplayCategory(1);
    // The change of category has emptied the list, so an entry is put in by hand to show that the
    // next call really removes it.
    f.lib->AddToNoShowList("SBDARE");
    f.lib->SetAnchorInfoShown(false);  // no filter: removed instead
    EXPECT_FALSE(f.lib->IsInNoShowList("SBDARE"));
    EXPECT_FALSE(f.lib->IsInNoShowList("ACHARE"));
}

TEST(S52plib, TheLightsToggleGoesThroughTheNoShowList)
{
    Fixture f;  // LIGHTS not in the class list yet
    EXPECT_FALSE(LightsShown(*f.lib));
    ToggleLightsShown(*f.lib);
    EXPECT_TRUE(LightsShown(*f.lib));
    ToggleLightsShown(*f.lib);
    EXPECT_TRUE(f.lib->IsInNoShowList("LIGHTS"));
    EXPECT_FALSE(LightsShown(*f.lib));
    // Now two things hide the lights, the no-show entry and the class's visibility, and a single
    // toggle has to undo both.
    f.lib->ObjectClassList[std::size_t(f.lib->GetObjectClassIndex("LIGHTS"))].visibility = 0;
    ToggleLightsShown(*f.lib);  // a hidden class is made visible and taken off the list
    EXPECT_TRUE(LightsShown(*f.lib));
    EXPECT_FALSE(f.lib->IsInNoShowList("LIGHTS"));
}

TEST(S52plib, MarinerParametersOneToFifteen)
{
    const double before = GetMarinerParam(0);
    // Index 0 can be read but not set, and 16 is past the end; both are refused with 0 and change
    // nothing.
    EXPECT_EQ(SetMarinerParam(0, 5), 0);
    EXPECT_EQ(SetMarinerParam(16, 5), 0);
    EXPECT_EQ(GetMarinerParam(0), before);
    EXPECT_EQ(SetMarinerParam(3, 12.5), 1);
    EXPECT_EQ(GetMarinerParam(3), 12.5);
    SetMarinerParam(3, 3);
}

// The hash as python's zlib computes it over the layout built here.
uint32_t PythonHash(uint32_t seconds, const std::vector<std::string>& noShow, const std::string& flags)
{
    std::ostringstream params;
    for (int i = 0; i < 16; ++i)
        params << (i ? "," : "") << std::hexfloat << GetMarinerParam(i);
    std::string names;
    for (const std::string& n : noShow)
        names += (names.empty() ? "" : ",") + n;
    // Packs, little-endian and without padding, four bytes of seconds, sixteen doubles, six
    // zero-padded bytes for each no-show name and one byte for each flag. A name that would not
    // fit whole within 512 bytes is left out, and flags stop at the limit.
    const std::string script =
        "import struct,sys,zlib\n"
        "b=struct.pack('<I'," + std::to_string(seconds) + ")\n"
        "b+=struct.pack('<16d',*[float.fromhex(x) for x in '" + params.str() + "'.split(',')])\n"
        "for n in [x for x in '" + names + "'.split(',') if x]:\n"
        "    if len(b)+6<=512: b+=n.encode().ljust(6,b'\\0')[:6]\n"
        "for c in '" + flags + "':\n"
        "    if len(b)<512: b+=bytes([int(c)])\n"
        "print(zlib.crc32(b))\n";
    TempFolder t("s52hash");
    const auto path = t.Write("hash.py", script);
    return uint32_t(std::stoul(CommandOutput("/usr/bin/python3 " + path.string())));
}

TEST(S52plib, TheStateHashIsZlibsCrcOfTheState)
{
    Fixture f;
    // The hash covers the current second, so the clock is held still to give Python the same
    // input.
    f.lib->clock = [] { return std::time_t(1766000000); };
    f.lib->ShowS57Text = true;
    f.lib->UpdateStateHash();
    EXPECT_EQ(f.lib->StateHash, PythonHash(1766000000, {"M_QUAL"}, "11000111"));

    // 63 entries fill the buffer to byte 510; the rest and the last flags fall off.
    std::vector<std::string> names = {"M_QUAL"};
    for (int i = 0; i < 70; ++i) {
        // Six characters and the terminator: CLS000 to CLS069 fill a no-show entry exactly.
        char n[7];
        std::snprintf(n, sizeof n, "CLS%03d", i);
        f.lib->AddToNoShowList(n);
        names.push_back(n);
    }
    f.lib->UpdateStateHash();
    // 4 + 16 * 8 + 63 * 6 = 510 bytes, which leaves room for two of the eight flags.
    EXPECT_EQ(f.lib->StateHashInput(0).size(), 512u);
    EXPECT_EQ(f.lib->StateHash, PythonHash(1766000000, names, "11000111"));
    const uint32_t full = f.lib->StateHash;
    // Lands beyond the 63rd entry and so never reaches the buffer: with the clock unchanged, the
    // hash cannot show this change.
    f.lib->AddToNoShowList("LATEST");
    f.lib->UpdateStateHash();
    EXPECT_EQ(f.lib->StateHash, full);

    f.lib->clock = [] { return std::time_t(1766000001); };
    f.lib->UpdateStateHash();
    EXPECT_NE(f.lib->StateHash, full);  // a new second, a new hash
}

TEST(S52plib, ColourSchemesSelectTablesByName)
{
    Fixture f;
    struct Case { const wchar_t* name; int table; };
    // DAY finds the table called DAY_BRIGHT, and the unknown SUNSET falls back to table 0 while
    // its name is still kept as the scheme's. NIGHT is 2 because this library has just three
    // tables.
    for (const Case c : {Case{L"DAY", 0}, Case{L"DUSK", 1}, Case{L"NIGHT", 2}, Case{L"SUNSET", 0}}) {
        f.lib->SetColourScheme(c.name);
        EXPECT_EQ(f.lib->ColourTableIndex, c.table) << WideToUtf8(c.name);
        EXPECT_EQ(f.lib->ColourSchemeName, c.name);
    }
    f.lib->SetColourScheme(L"DUSK");
    EXPECT_EQ(f.lib->GetColour(L"CHBLK").r, 2);
}

TEST(S52plib, AMissingLibraryDoesNotLoad)
{
    TempFolder folder("s52none");
    S52plib lib(folder / "S52RAZDS.RLE", false);
    EXPECT_FALSE(lib.loaded);
    EXPECT_FALSE(lib.ClearSymbolLibrary());
    // The file exists now but its elements are not closed, which has to fail like a missing one.
    folder.Write("chartsymbols.xml", "<chartsymbols><lookups>");
    EXPECT_FALSE(S52plib(folder / "S52RAZDS.RLE", false).loaded);
}

TEST(S52plib, TheClassListHonoursCsvQuoting)
{
    Fixture f("\"Code\",\"ObjectClass\",\"Acronym\"\r\n"
              "1,Administration area (Named),ADMARE,JRSDTN;\r\n"
              "2,\"Anchorage, area\",ACHARE,x\r\n"
              "3,Again,ADMARE,y\r\n"
              "4,Caf\xe9,CAFE,z\r\n");
    const auto& list = f.lib->ObjectClassList;
    // Four rows make three classes, because the second ADMARE is dropped. The quoted comma stays
    // within its field, and the byte 0xE9 is read as Latin-1.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_STREQ(list[0].acronym.data(), "ADMARE");
    EXPECT_STREQ(list[1].acronym.data(), "ACHARE");
    EXPECT_EQ(list[1].visibility, 0);
    EXPECT_EQ(f.lib->ObjectClassDescriptions[1], L"Anchorage, area");
    EXPECT_EQ(f.lib->ObjectClassDescriptions[2], L"Caf\u00e9");
    EXPECT_EQ(f.lib->GetObjectClassIndex("ACHARE"), 1);
    // Not a pure look-up: an unknown class is appended and gets visibility 1, whereas classes read
    // from the file start at 0.
    EXPECT_EQ(f.lib->GetObjectClassIndex("NEWCLS"), 3);
    EXPECT_EQ(list[3].visibility, 1);
}

TEST(S52plib, TheShippedClassListMatchesPythonsCsvReader)
{
    const std::string csv = CORVANE_SOURCE_DIR "/Data/Enc/s57objectclasses.csv";
    // Skips the header row, empty acronyms and repeats, and cuts names to six characters, as the
    // library's entries are.
    const std::string expected = CommandOutput(
        "/usr/bin/python3 -c \"import csv\nrows=list(csv.reader(open('" + csv +
        "',encoding='latin-1')))[1:]\nseen=[]\nfor r in rows:\n  if r[2] and r[2] not in seen: seen.append(r[2][:6]); print(r[2][:6])\"");
    // Without this check, a failed command and an empty class list would agree with each other.
    ASSERT_FALSE(expected.empty()) << "no " << csv << " (scripts/setup copies it)";
    S52plib lib(CORVANE_SOURCE_DIR "/Data/Enc/S52RAZDS.RLE", false);
    ASSERT_TRUE(lib.loaded);
    std::string ours;
    for (const ObjectClassEntry& e : lib.ObjectClassList)
        ours += std::string(e.acronym.data()) + "\n";
    // Comparing the joined text checks the order of the classes as well as their names.
    EXPECT_EQ(ours, expected);
}

} // namespace
