// Where each model puts the registers and bits of the key matrix. The behaviour tests name
// registers through the model's map; this table is the one place their addresses are checked.
#include "model/RegisterMap.h"

#include "core/ChipFixture.h"

#include <gtest/gtest.h>
#include <string_view>

namespace tq580 {
namespace {

using test::ChipModel;

// Builds a RegBit for a register used whole by setting its bit to 0, which matches PlaceCase's
// default bit. A whole register therefore reads the same as bit 0 of that register: on the RK7050,
// P0CFG (41) and KEN (41, 0) both come out as reg 41, bit 0.
constexpr RegBit Whole(std::uint8_t reg) {
    return {reg, 0};
}

// A register or bit of the map by the name the table uses.
struct Place {
    // The key that kPlaceCases rows use to pick a row of kPlaces.
    std::string_view name;
    // Reads this place out of one model's map. Each captureless lambda in kPlaces converts to this
    // plain function pointer.
    RegBit (*of)(const RegisterMap&);
};

// Maps each name to the field of RegisterMap it stands for. The first three ports go through
// ports[0..2], while P3 is its own field. Entries from KALL down are already RegBits, so they keep
// the bit the map gives. Names must stay unique, because the lookup in the test keeps the last
// match.
const Place kPlaces[] = {
    {"P0", [](const RegisterMap& m) { return Whole(m.ports[0].data); }},
    {"P0PL", [](const RegisterMap& m) { return Whole(m.ports[0].pullLevel); }},
    {"P0DIR", [](const RegisterMap& m) { return Whole(m.ports[0].direction); }},
    {"P1", [](const RegisterMap& m) { return Whole(m.ports[1].data); }},
    {"P1PL", [](const RegisterMap& m) { return Whole(m.ports[1].pullLevel); }},
    {"P1DIR", [](const RegisterMap& m) { return Whole(m.ports[1].direction); }},
    {"P2", [](const RegisterMap& m) { return Whole(m.ports[2].data); }},
    {"P2PL", [](const RegisterMap& m) { return Whole(m.ports[2].pullLevel); }},
    {"P2DIR", [](const RegisterMap& m) { return Whole(m.ports[2].direction); }},
    {"P3", [](const RegisterMap& m) { return Whole(m.p3); }},
    {"P0CFG", [](const RegisterMap& m) { return Whole(m.p0cfg); }},
    {"KEYCON", [](const RegisterMap& m) { return Whole(m.keycon); }},
    {"KO0", [](const RegisterMap& m) { return Whole(m.ko0); }},
    {"KO1", [](const RegisterMap& m) { return Whole(m.ko1); }},
    {"KEYLINECFG", [](const RegisterMap& m) { return Whole(m.keyLineCfg); }},
    {"KALL", [](const RegisterMap& m) { return m.kall; }},
    {"KSCAN", [](const RegisterMap& m) { return m.kscan; }},
    {"KLOW", [](const RegisterMap& m) { return m.klow; }},
    {"KEN", [](const RegisterMap& m) { return m.ken; }},
    {"KWM", [](const RegisterMap& m) { return m.kwm; }},
    {"DISPLAYON", [](const RegisterMap& m) { return m.displayOn; }},
    {"WINDOW", [](const RegisterMap& m) { return m.window; }},
    {"EXTRALINES", [](const RegisterMap& m) { return m.extraLines; }},
    {"WAKEMODE2", [](const RegisterMap& m) { return m.wakeMode2; }},
    {"WAKELINE7", [](const RegisterMap& m) { return m.wakeLine7; }},
    {"RETURNIDLELOW", [](const RegisterMap& m) { return m.returnIdleLow; }},
};

// One expected address of a named place on one model. reg and bit are ints so they compare
// directly with the widened RegBit fields.
struct PlaceCase {
    ChipModel model;
    std::string_view name;
    int reg;
    int bit = 0; // 0 for a whole register
};

// Short local names for the fixture's models, so the rows below fit on one line.
constexpr ChipModel kRK7040 = test::kRK7040, kRK7021 = test::kRK7021, kRK7022 = test::kRK7022,
                    kRK7030 = test::kRK7030, kRK7030P = test::kRK7030P, kRK7050 = test::kRK7050,
                    kFamily1 = test::kFamily1Chip;

// Not every model lists every name. A model is checked only for the names it has rows for; the
// RK7022, for example, has three rows. Rows for the same model may repeat a register with
// different bits, as KEYCON and its KALL/KSCAN/KLOW/KEN bits do.
const PlaceCase kPlaceCases[] = {
    {kRK7040, "P0", 49},
    {kRK7040, "P0PL", 50},
    {kRK7040, "P0DIR", 51},
    {kRK7040, "P1", 55},
    {kRK7040, "P1DIR", 57},
    {kRK7040, "P2", 58},
    {kRK7040, "P2DIR", 60},
    {kRK7040, "P3", 61},
    {kRK7040, "KEYCON", 48},
    {kRK7040, "KALL", 48, 4},
    {kRK7040, "KSCAN", 48, 5},
    {kRK7040, "KLOW", 48, 6},
    {kRK7040, "KEN", 48, 7},
    {kRK7040, "DISPLAYON", 46, 5},
    {kRK7040, "WINDOW", 32, 7},
    {kRK7040, "KO0", 66},
    {kRK7040, "KO1", 67},

    {kRK7021, "P0", 16},
    {kRK7021, "P0DIR", 45},
    {kRK7021, "P1", 17},
    {kRK7021, "P1DIR", 47},
    {kRK7021, "P2", 18},
    {kRK7021, "P2DIR", 49},
    {kRK7021, "KEYCON", 32},
    {kRK7021, "KSCAN", 32, 4},
    {kRK7021, "KEN", 32, 6},
    {kRK7021, "KLOW", 32, 7},
    {kRK7021, "DISPLAYON", 50, 5},
    {kRK7021, "EXTRALINES", 50, 7},
    {kRK7021, "KO0", 57},
    {kRK7021, "KO1", 58},

    {kRK7022, "P0", 16},
    {kRK7022, "KEN", 32, 6},
    {kRK7022, "EXTRALINES", 50, 7},

    {kRK7030, "P0", 16},
    {kRK7030, "P0PL", 41},
    {kRK7030, "P0DIR", 45},
    {kRK7030, "P1", 17},
    {kRK7030, "P1PL", 46},
    {kRK7030, "P1DIR", 47},
    {kRK7030, "P2", 18},
    {kRK7030, "P2PL", 48},
    {kRK7030, "P2DIR", 49},
    {kRK7030, "KEYCON", 32},
    {kRK7030, "KSCAN", 32, 4},
    {kRK7030, "KEN", 32, 6},
    {kRK7030, "KLOW", 32, 7},
    {kRK7030, "DISPLAYON", 50, 5},
    {kRK7030, "KO0", 57},
    {kRK7030, "KO1", 58},

    {kRK7030P, "P0", 16},
    {kRK7030P, "KEYCON", 32},
    {kRK7030P, "KSCAN", 32, 4},
    {kRK7030P, "KEN", 32, 6},
    {kRK7030P, "DISPLAYON", 50, 5},
    {kRK7030P, "KO0", 57},
    {kRK7030P, "KO1", 58},

    {kRK7050, "P0", 16},
    {kRK7050, "P1", 17},
    {kRK7050, "P1DIR", 46},
    {kRK7050, "P0CFG", 41},
    {kRK7050, "KEN", 41, 0},
    {kRK7050, "KWM", 41, 1},
    {kRK7050, "WAKEMODE2", 41, 2},
    {kRK7050, "WAKELINE7", 41, 3},
    {kRK7050, "KEYCON", 32},
    {kRK7050, "KALL", 32, 4},
    {kRK7050, "KSCAN", 32, 5},
    {kRK7050, "KLOW", 32, 6},
    {kRK7050, "DISPLAYON", 47, 5},
    {kRK7050, "KO0", 50},
    {kRK7050, "KO1", 51},

    {kFamily1, "P0", 25},
    {kFamily1, "KEYCON", 34},
    {kFamily1, "KALL", 34, 4},
    {kFamily1, "KSCAN", 34, 5},
    {kFamily1, "RETURNIDLELOW", 33, 2},
    {kFamily1, "KO0", 60},
    {kFamily1, "KO1", 61},
    {kFamily1, "KEYLINECFG", 62},
};

TEST(RegisterMapTable, KeyMatrixRegistersLiveWhereEachModelPutsThem) {
    for (const PlaceCase& c : kPlaceCases) {
        // Every row runs inside one test, so each failure is labelled with the model and name it
        // came from.
        SCOPED_TRACE(::testing::Message() << c.model << " " << c.name);
        // The map is chosen by the model's family together with the index that LookupModel returns
        // for the model's name.
        const RegisterMap& map = RegisterMapFor(c.model.family, LookupModel(c.model.name).index);
        // Linear search with no break. If a name appeared twice in kPlaces, the later entry would
        // win.
        const Place* place = nullptr;
        for (const Place& p : kPlaces) {
            if (p.name == c.name) {
                place = &p;
            }
        }
        // An unknown name ends the whole test at that row, and the rows after it go unchecked.
        ASSERT_NE(place, nullptr) << "no such name in the table";
        // Calls the place's lambda on this model's map to get the register and bit the map
        // actually holds.
        const RegBit found = place->of(map);
        // int{} compares the fields as plain integers and makes gtest print failures as numbers.
        // The brace form compiles only because the fields widen to int without narrowing.
        EXPECT_EQ(int{found.reg}, c.reg);
        EXPECT_EQ(int{found.bit}, c.bit);
    }
}

} // namespace
} // namespace tq580
