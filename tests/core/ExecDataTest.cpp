// The data instructions of the family-3 core, one table per instruction group: register
// logic, rotations and moves, arithmetic, literals, nibble exchanges, table reads, bit
// instructions and long moves, with the pointer carry into the register above a pointer.
// Flags are checked as the whole STATUS byte (C 0x01, DC 0x02, Z 0x04, OV 0x08, LE 0x10,
// GE 0x20), preset so that a flag the instruction must not touch would show a change.

#include "core/ProgramFixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tq580 {
namespace {

using test::ProgramCase;
using test::ProgramChip;
using test::RunCase;

// Runs every row of a table on the model given by the test parameter, passing the shared setup and
// check lists to RunCase with each row.
class ExecDataTest : public ::testing::TestWithParam<const char*> {
protected:
    void RunTable(const std::vector<ProgramCase>& table, const std::vector<test::Value>& setup = {},
                  const std::vector<test::Value>& check = {}) {
        for (const ProgramCase& c : table) {
            RunCase(GetParam(), c, setup, check);
        }
    }
};

// 0x60 is a common RAM cell on every model.
TEST_P(ExecDataTest, LogicRotateAndMove) {
    // ORA zero starts with STATUS 0x3B (every flag but Z) and ends with 0x3F, so only Z changed.
    // RRCA rotates f right through C into ACC: 0x01 with C 0 gives 0x00 with C 1, while Z stays
    // clear. SRCA and SLCA rotate C in without updating it: 0x02 with C 1 gives 0x81 and C stays
    // 1. STLN puts ACC's low nibble into f's low nibble (0xAB becomes 0xAC), and STHN puts it into
    // f's high nibble (0xCB). LDLN and LDHN load f's low or high nibble into ACC.
    RunTable({
        {"ORA",
         "ORA 0x60",
         {{"ACC", 0x50}, {"0x60", 0x0A}, {"STATUS", 0x04}},
         {{"ACC", 0x5A}, {"0x60", 0x0A}, {"STATUS", 0x00}}},
        {"ORA zero",
         "ORA 0x60",
         {{"ACC", 0x00}, {"0x60", 0x00}, {"STATUS", 0x3B}},
         {{"ACC", 0x00}, {"STATUS", 0x3F}}},
        {"ORF",
         "ORF 0x60",
         {{"ACC", 0x50}, {"0x60", 0x0A}, {"STATUS", 0x04}},
         {{"0x60", 0x5A}, {"ACC", 0x50}, {"STATUS", 0x00}}},
        {"ANDA",
         "ANDA 0x60",
         {{"ACC", 0xF0}, {"0x60", 0x0F}, {"STATUS", 0x3B}},
         {{"ACC", 0x00}, {"0x60", 0x0F}, {"STATUS", 0x3F}}},
        {"ANDF",
         "ANDF 0x60",
         {{"ACC", 0x3C}, {"0x60", 0x0F}, {"STATUS", 0x04}},
         {{"0x60", 0x0C}, {"ACC", 0x3C}, {"STATUS", 0x00}}},
        {"XORA",
         "XORA 0x60",
         {{"ACC", 0xFF}, {"0x60", 0x0F}, {"STATUS", 0x04}},
         {{"ACC", 0xF0}, {"0x60", 0x0F}, {"STATUS", 0x00}}},
        {"XORF",
         "XORF 0x60",
         {{"ACC", 0x5A}, {"0x60", 0x5A}, {"STATUS", 0x3B}},
         {{"0x60", 0x00}, {"ACC", 0x5A}, {"STATUS", 0x3F}}},
        {"COMA",
         "COMA 0x60",
         {{"ACC", 0x77}, {"0x60", 0x0F}, {"STATUS", 0x04}},
         {{"ACC", 0xF0}, {"0x60", 0x0F}, {"STATUS", 0x00}}},
        {"COMF",
         "COMF 0x60",
         {{"ACC", 0x77}, {"0x60", 0xFF}, {"STATUS", 0x3B}},
         {{"0x60", 0x00}, {"ACC", 0x77}, {"STATUS", 0x3F}}},
        {"RRCA shifts into C and leaves Z",
         "RRCA 0x60",
         {{"ACC", 0x77}, {"0x60", 0x01}, {"STATUS", 0x00}},
         {{"ACC", 0x00}, {"0x60", 0x01}, {"STATUS", 0x01}}},
        {"RRCA shifts C in",
         "RRCA 0x60",
         {{"0x60", 0x02}, {"STATUS", 0x01}},
         {{"ACC", 0x81}, {"STATUS", 0x00}}},
        {"RRCF",
         "RRCF 0x60",
         {{"ACC", 0x11}, {"0x60", 0x81}, {"STATUS", 0x3E}},
         {{"0x60", 0x40}, {"ACC", 0x11}, {"STATUS", 0x3F}}},
        {"RLCA shifts into C",
         "RLCA 0x60",
         {{"0x60", 0x81}, {"STATUS", 0x00}},
         {{"ACC", 0x02}, {"STATUS", 0x01}}},
        {"RLCA shifts C in",
         "RLCA 0x60",
         {{"0x60", 0x40}, {"STATUS", 0x01}},
         {{"ACC", 0x81}, {"STATUS", 0x00}}},
        {"RLCF",
         "RLCF 0x60",
         {{"ACC", 0x11}, {"0x60", 0x40}, {"STATUS", 0x3F}},
         {{"0x60", 0x81}, {"ACC", 0x11}, {"STATUS", 0x3E}}},
        {"SWAPA",
         "SWAPA 0x60",
         {{"ACC", 0x00}, {"0x60", 0x3C}, {"STATUS", 0x15}},
         {{"ACC", 0xC3}, {"0x60", 0x3C}, {"STATUS", 0x15}}},
        {"SWAPF",
         "SWAPF 0x60",
         {{"ACC", 0x11}, {"0x60", 0x3C}, {"STATUS", 0x2A}},
         {{"0x60", 0xC3}, {"ACC", 0x11}, {"STATUS", 0x2A}}},
        {"MOVA zero",
         "MOVA 0x60",
         {{"ACC", 0x55}, {"0x60", 0x00}, {"STATUS", 0x3B}},
         {{"ACC", 0x00}, {"STATUS", 0x3F}}},
        {"MOVA",
         "MOVA 0x60",
         {{"ACC", 0x55}, {"0x60", 0x80}, {"STATUS", 0x04}},
         {{"ACC", 0x80}, {"STATUS", 0x00}}},
        {"STA sets no flag",
         "STA 0x60",
         {{"ACC", 0x00}, {"0x60", 0x55}, {"STATUS", 0x00}},
         {{"0x60", 0x00}, {"STATUS", 0x00}}},
        {"SRCA keeps C at 1",
         "SRCA 0x60",
         {{"0x60", 0x02}, {"STATUS", 0x01}},
         {{"ACC", 0x81}, {"STATUS", 0x01}}},
        {"SRCA keeps C at 0",
         "SRCA 0x60",
         {{"0x60", 0x03}, {"STATUS", 0x00}},
         {{"ACC", 0x01}, {"STATUS", 0x00}}},
        {"SLCA keeps C at 1",
         "SLCA 0x60",
         {{"0x60", 0x80}, {"STATUS", 0x01}},
         {{"ACC", 0x01}, {"STATUS", 0x01}}},
        {"SLCA keeps C at 0",
         "SLCA 0x60",
         {{"0x60", 0x81}, {"STATUS", 0x04}},
         {{"ACC", 0x02}, {"STATUS", 0x04}}},
        {"CLR",
         "CLR 0x60",
         {{"ACC", 0x77}, {"0x60", 0x55}, {"STATUS", 0x3B}},
         {{"0x60", 0x00}, {"ACC", 0x77}, {"STATUS", 0x3F}}},
        {"TST zero",
         "TST 0x60",
         {{"ACC", 0x77}, {"0x60", 0x00}, {"STATUS", 0x3B}},
         {{"0x60", 0x00}, {"ACC", 0x77}, {"STATUS", 0x3F}}},
        {"TST non-zero",
         "TST 0x60",
         {{"ACC", 0x00}, {"0x60", 0x80}, {"STATUS", 0x04}},
         {{"0x60", 0x80}, {"ACC", 0x00}, {"STATUS", 0x00}}},
        {"STLN",
         "STLN 0x60",
         {{"ACC", 0x5C}, {"0x60", 0xAB}, {"STATUS", 0x3F}},
         {{"0x60", 0xAC}, {"ACC", 0x5C}, {"STATUS", 0x3F}}},
        {"STHN",
         "STHN 0x60",
         {{"ACC", 0x5C}, {"0x60", 0xAB}, {"STATUS", 0x00}},
         {{"0x60", 0xCB}, {"ACC", 0x5C}, {"STATUS", 0x00}}},
        {"LDLN",
         "LDLN 0x60",
         {{"ACC", 0xFF}, {"0x60", 0xAB}, {"STATUS", 0x3F}},
         {{"ACC", 0x0B}, {"0x60", 0xAB}, {"STATUS", 0x3F}}},
        {"LDLN of zero sets no Z",
         "LDLN 0x60",
         {{"ACC", 0xFF}, {"0x60", 0xA0}, {"STATUS", 0x00}},
         {{"ACC", 0x00}, {"STATUS", 0x00}}},
        {"LDHN",
         "LDHN 0x60",
         {{"ACC", 0xFF}, {"0x60", 0xAB}, {"STATUS", 0x00}},
         {{"ACC", 0x0A}, {"0x60", 0xAB}, {"STATUS", 0x00}}},
    });
}

TEST_P(ExecDataTest, Arithmetic) {
    // ADDA 0x7F + 0x01 gives 0x80 with STATUS 0x2A, that is DC, OV and GE, while the preset C and
    // Z are cleared. On subtraction C means no borrow: SUBA computes 0x05 - 0x07 = 0xFE with C
    // clear, and SBCA with C clear subtracts one more, so 3 - 3 - 1 gives 0xFF. The decimal forms
    // adjust to BCD: DADCA 0x45 + 0x38 gives 0x83 and keeps the preset OV, LE and GE. INCA 0x7F
    // gives 0x80, setting OV, clearing Z and keeping LE and GE.
    RunTable({
        {"ADDA 0x7F + 0x01",
         "ADDA 0x60",
         {{"ACC", 0x7F}, {"0x60", 0x01}, {"STATUS", 0x05}},
         {{"ACC", 0x80}, {"0x60", 0x01}, {"STATUS", 0x2A}}},
        {"ADDF 0xF0 + 0x20",
         "ADDF 0x60",
         {{"ACC", 0x20}, {"0x60", 0xF0}, {"STATUS", 0x04}},
         {{"0x60", 0x10}, {"ACC", 0x20}, {"STATUS", 0x21}}},
        {"ADCA adds C",
         "ADCA 0x60",
         {{"ACC", 0x0F}, {"0x60", 0x00}, {"STATUS", 0x01}},
         {{"ACC", 0x10}, {"STATUS", 0x22}}},
        {"ADCF 0xFF + 0 + C",
         "ADCF 0x60",
         {{"ACC", 0x00}, {"0x60", 0xFF}, {"STATUS", 0x01}},
         {{"0x60", 0x00}, {"ACC", 0x00}, {"STATUS", 0x37}}},
        {"DADCA keeps OV LE GE",
         "DADCA 0x60",
         {{"ACC", 0x45}, {"0x60", 0x38}, {"STATUS", 0x3C}},
         {{"ACC", 0x83}, {"0x60", 0x38}, {"STATUS", 0x3A}}},
        {"DADCF 0x99 + 0 + C",
         "DADCF 0x60",
         {{"ACC", 0x00}, {"0x60", 0x99}, {"STATUS", 0x09}},
         {{"0x60", 0x00}, {"ACC", 0x00}, {"STATUS", 0x0F}}},
        {"SUBA is f - ACC",
         "SUBA 0x60",
         {{"ACC", 0x07}, {"0x60", 0x05}, {"STATUS", 0x25}},
         {{"ACC", 0xFE}, {"0x60", 0x05}, {"STATUS", 0x10}}},
        {"SUBF 0x80 - 0x01 overflows",
         "SUBF 0x60",
         {{"ACC", 0x01}, {"0x60", 0x80}, {"STATUS", 0x24}},
         {{"0x60", 0x7F}, {"ACC", 0x01}, {"STATUS", 0x19}}},
        {"SBCA with borrow at equality",
         "SBCA 0x60",
         {{"ACC", 0x03}, {"0x60", 0x03}, {"STATUS", 0x24}},
         {{"ACC", 0xFF}, {"STATUS", 0x10}}},
        {"SBCA without borrow",
         "SBCA 0x60",
         {{"ACC", 0x01}, {"0x60", 0x10}, {"STATUS", 0x01}},
         {{"ACC", 0x0F}, {"STATUS", 0x21}}},
        {"SBCF 0x10 - 0xFF - 1",
         "SBCF 0x60",
         {{"ACC", 0xFF}, {"0x60", 0x10}, {"STATUS", 0x04}},
         {{"0x60", 0x10}, {"ACC", 0xFF}, {"STATUS", 0x20}}},
        {"DSBCA 0x13 - 0x25 keeps OV LE GE",
         "DSBCA 0x60",
         {{"ACC", 0x25}, {"0x60", 0x13}, {"STATUS", 0x39}},
         {{"ACC", 0x88}, {"0x60", 0x13}, {"STATUS", 0x38}}},
        {"DSBCA 0x42 - 0",
         "DSBCA 0x60",
         {{"ACC", 0x00}, {"0x60", 0x42}, {"STATUS", 0x01}},
         {{"ACC", 0x42}, {"STATUS", 0x03}}},
        {"DSBCF 0x50 - 0x01 - 1",
         "DSBCF 0x60",
         {{"ACC", 0x01}, {"0x60", 0x50}, {"STATUS", 0x06}},
         {{"0x60", 0x48}, {"ACC", 0x01}, {"STATUS", 0x01}}},
        {"INCA writes C Z OV only",
         "INCA 0x60",
         {{"ACC", 0x00}, {"0x60", 0x7F}, {"STATUS", 0x34}},
         {{"ACC", 0x80}, {"0x60", 0x7F}, {"STATUS", 0x38}}},
        {"INCF 0xFF",
         "INCF 0x60",
         {{"ACC", 0x00}, {"0x60", 0xFF}, {"STATUS", 0x08}},
         {{"0x60", 0x00}, {"ACC", 0x00}, {"STATUS", 0x05}}},
        {"DECA 0x00",
         "DECA 0x60",
         {{"ACC", 0x55}, {"0x60", 0x00}, {"STATUS", 0x3F}},
         {{"ACC", 0xFF}, {"0x60", 0x00}, {"STATUS", 0x32}}},
        {"DECF 0x80 overflows",
         "DECF 0x60",
         {{"ACC", 0x00}, {"0x60", 0x80}, {"STATUS", 0x04}},
         {{"0x60", 0x7F}, {"STATUS", 0x09}}},
    });
}

TEST_P(ExecDataTest, Literal) {
    // LDBSR 0x25 loads 5, while 16, the bank count, loads unchanged. ADDL 0xFF + 0x01 gives 0 with
    // STATUS 0x37: C, DC, Z, LE and GE. SUBL computes k - ACC, so 0x05 - 0x07 gives 0xFE with C
    // clear. SBCL 0x00 - 0x00 with C set gives 0 and sets Z. LDL changes ACC but sets no flag.
    RunTable({
        {"table pointer loads",
         "LDTPL 0x34\nLDTPH 0x12\nLDTPU 0x05",
         {{"STATUS", 0x15}},
         {{"TPL", 0x34}, {"TPH", 0x12}, {"TPU", 0x05}, {"STATUS", 0x15}},
         3},
        {"LDBSR", "LDBSR 5", {{"BSR", 0}}, {{"BSR", 5}}},
        {"LDBSR passes the bank limit", "LDBSR 0x25", {{"BSR", 0}}, {{"BSR", 5}}},
        {"LDBSR of the bank count", "LDBSR 16", {{"BSR", 0}}, {{"BSR", 16}}},
        {"ORL", "ORL 0x0A", {{"ACC", 0x50}, {"STATUS", 0x04}}, {{"ACC", 0x5A}, {"STATUS", 0x00}}},
        {"ANDL", "ANDL 0x0F", {{"ACC", 0xF0}, {"STATUS", 0x3B}}, {{"ACC", 0x00}, {"STATUS", 0x3F}}},
        {"XORL", "XORL 0x0F", {{"ACC", 0xFF}, {"STATUS", 0x04}}, {{"ACC", 0xF0}, {"STATUS", 0x00}}},
        {"ADDL", "ADDL 0x01", {{"ACC", 0xFF}, {"STATUS", 0x00}}, {{"ACC", 0x00}, {"STATUS", 0x37}}},
        {"ADCL", "ADCL 0x00", {{"ACC", 0x7F}, {"STATUS", 0x01}}, {{"ACC", 0x80}, {"STATUS", 0x2A}}},
        {"SUBL is k - ACC",
         "SUBL 0x05",
         {{"ACC", 0x07}, {"STATUS", 0x25}},
         {{"ACC", 0xFE}, {"STATUS", 0x10}}},
        {"SBCL with borrow",
         "SBCL 0x03",
         {{"ACC", 0x03}, {"STATUS", 0x24}},
         {{"ACC", 0xFF}, {"STATUS", 0x10}}},
        {"SBCL without borrow",
         "SBCL 0x00",
         {{"ACC", 0x00}, {"STATUS", 0x01}},
         {{"ACC", 0x00}, {"STATUS", 0x37}}},
        {"LDL sets no flag",
         "LDL 0x00",
         {{"ACC", 0x55}, {"STATUS", 0x00}},
         {{"ACC", 0x00}, {"STATUS", 0x00}}},
    });
}

// RRD and RLD rotate the digits ACC low, f high, f low by one; ACC's high nibble stays.
TEST_P(ExecDataTest, NibbleAndExchange) {
    // With ACC 0x5A and f 0x3C the digits are A, 3 and C. RRD moves f's low digit into ACC and
    // ACC's low digit into f's high, giving ACC 0x5C and f 0xA3. RLD turns the other way, giving
    // ACC 0x53 and f 0xCA, so RRD followed by RLD restores both. XLN swaps the two low nibbles,
    // and XHN swaps ACC's low nibble with f's high nibble. The shared check of STATUS 0x3F shows
    // that none of them touches a flag.
    RunTable(
        {
            {"RRD", "RRD 0x60", {}, {{"0x60", 0xA3}, {"ACC", 0x5C}}},
            {"RLD", "RLD 0x60", {}, {{"0x60", 0xCA}, {"ACC", 0x53}}},
            {"RRD then RLD", "RRD 0x60\nRLD 0x60", {}, {{"0x60", 0x3C}, {"ACC", 0x5A}}, 2},
            {"XLN", "XLN 0x60", {}, {{"0x60", 0x3A}, {"ACC", 0x5C}}},
            {"XHN", "XHN 0x60", {}, {{"0x60", 0xAC}, {"ACC", 0x53}}},
            {"XCH", "XCH 0x60", {}, {{"0x60", 0x5A}, {"ACC", 0x3C}}},
        },
        {{"ACC", 0x5A}, {"0x60", 0x3C}, {"STATUS", 0x3F}}, {{"STATUS", 0x3F}});
}

// The result is stored before the flags, so a STATUS destination ends with the flags; Z comes
// from the computed value, not from what the register keeps.
TEST_P(ExecDataTest, ResultBeforeFlags) {
    // CLR STATUS stores 0 and then sets Z, ending at 0x04. ADDA STATUS adds the old value 0x21 to
    // 0x10, giving 0x31. INCF STATUS turns 0xFF into 0 and then sets C and Z, giving 0x05. ANDF
    // FSR1 computes 0x85 & 0x00 = 0; FSR1 then reads back as 0x80, yet Z is set.
    RunTable({
        {"CLR STATUS", "CLR STATUS", {{"STATUS", 0x3B}}, {{"STATUS", 0x04}}},
        {"ADDA STATUS adds STATUS as it was",
         "ADDA STATUS",
         {{"ACC", 0x10}, {"STATUS", 0x21}},
         {{"ACC", 0x31}, {"STATUS", 0x20}}},
        {"ANDF STATUS", "ANDF STATUS", {{"ACC", 0x00}, {"STATUS", 0x3B}}, {{"STATUS", 0x04}}},
        {"INCF STATUS", "INCF STATUS", {{"STATUS", 0xFF}}, {{"STATUS", 0x05}}},
        {"SUBF STATUS", "SUBF STATUS", {{"ACC", 0x10}, {"STATUS", 0x30}}, {{"STATUS", 0x23}}},
        {"ANDF FSR1 takes Z from the computed 0",
         "ANDF FSR1",
         {{"ACC", 0x00}, {"FSR1", 0x85}, {"STATUS", 0x00}},
         {{"FSR1", 0x80}, {"STATUS", 0x04}}},
    });
}

// Every instruction advances the program counter before it reads its operands.
TEST_P(ExecDataTest, AdvanceBeforeOperands) {
    // When PCL is read, the PC has already moved to 0x0124, so MOVA gives 0x24. STA PCL replaces
    // only the low byte, jumping to 0x0180 in the same page. INCF PCL makes 0x25, which skips the
    // word at 0x0124.
    RunTable({
        {"MOVA PCL", ".org 0x0123\nMOVA PCL", {}, {{"ACC", 0x24}, {"PC", 0x0124}}},
        {"STA PCL jumps in the page", ".org 0x0123\nSTA PCL", {{"ACC", 0x80}}, {{"PC", 0x0180}}},
        {"INCF PCL skips a word", ".org 0x0123\nINCF PCL", {}, {{"PC", 0x0125}}},
    });
}

// A port operand (IND0 here) steps its pointer once per instruction: a read-modify-write peeks
// and steps in the write.
TEST_P(ExecDataTest, PortOperandStepsOnce) {
    // INDCON 0x11 makes IND0 step FSR0 up after each access. Cell 0x61 holds 0x77, so a second
    // step or a write past the first cell would show in the shared check.
    const std::vector<test::Value> setup = {{"INDCON", 0x11}, {"FSR0", 0x60}, {"0x60", 0x0A},
                                            {"0x61", 0x77},   {"ACC", 0x50},  {"STATUS", 0x00}};
    // Every row must leave FSR0 at 0x61, one step from 0x60. For example, DADCF adds 0x50 and 0x0A
    // as BCD to get 0x60, and RRD with ACC 0x50 and f 0x0A gives ACC 0x5A and f 0x00.
    RunTable(
        {
            {"ORF IND0", "ORF IND0", {}, {{"0x60", 0x5A}, {"ACC", 0x50}}},
            {"ORA IND0", "ORA IND0", {}, {{"ACC", 0x5A}, {"0x60", 0x0A}}},
            {"INCF IND0", "INCF IND0", {}, {{"0x60", 0x0B}}},
            {"DADCF IND0", "DADCF IND0", {}, {{"0x60", 0x60}}},
            {"SWAPF IND0", "SWAPF IND0", {}, {{"0x60", 0xA0}}},
            {"BSET IND0", "BSET IND0, 7", {}, {{"0x60", 0x8A}}},
            {"RRD IND0", "RRD IND0", {}, {{"0x60", 0x00}, {"ACC", 0x5A}}},
            {"XCH IND0", "XCH IND0", {}, {{"0x60", 0x50}, {"ACC", 0x0A}}},
            {"TST IND0", "TST IND0", {}, {{"0x60", 0x0A}}},
            {"CLR IND0", "CLR IND0", {}, {{"0x60", 0x00}}},
            {"STA IND0", "STA IND0", {}, {{"0x60", 0x50}}},
            {"MOVFR IND0", "MOVFR IND0, ACC", {}, {{"ACC", 0x0A}}},
        },
        setup, {{"FSR0", 0x61}, {"0x61", 0x77}});

    // These rows override INDCON. 0x01 steps FSR0 down to 0x5F. 0x22 steps IND1 instead, so INCF
    // reaches bank 3 cell 0xFF, turns 0x41 into 0x42, and moves FSR1 to 0x80 with BSR1 at 4.
    RunTable(
        {
            {"ORF IND0 stepping down", "ORF IND0", {{"INDCON", 0x01}}, {{"FSR0", 0x5F}}},
            {"INCF IND1 across a bank",
             "INCF IND1",
             {{"INDCON", 0x22}, {"FSR1", 0xFF}, {"BSR1", 3}, {"3:0xFF", 0x41}},
             {{"3:0xFF", 0x42}, {"FSR1", 0x80}, {"BSR1", 4}}},
        },
        setup);
}

// BSR1:FSR1 is one linear pointer for ADDF, ADCF, INCF, SUBF, SBCF and DECF; PCL carries into
// PCH and TPL into TPH.
TEST_P(ExecDataTest, PointerCarryPropagation) {
    // FSR1 wraps to 0x80, not 0x00, and the carry or borrow moves BSR1. For example, 0xFF in bank
    // 3 plus one gives 0x80 in bank 4, and ADDF 0xF8 + 0x10 gives 0x88 one bank up. Bank 0 minus
    // one goes to 15, and bank 15 plus one goes to 16, which is kept. FSR0 goes from 0xFF to 0x00
    // with BSR unchanged. A TPL carry stops at TPH. At 0x01EF the PC already reads 0x01F0, so
    // adding 0x20 gives 0x0210. DECF PCL at 0x02FF borrows from PCH and lands back on 0x02FF.
    RunTable({
        {"INCF FSR1 into the odd bank",
         "INCF FSR1",
         {{"FSR1", 0xFF}, {"BSR1", 2}, {"STATUS", 0x00}},
         {{"FSR1", 0x80}, {"BSR1", 3}, {"STATUS", 0x08}}},
        {"INCF FSR1 carries into the bank",
         "INCF FSR1",
         {{"FSR1", 0xFF}, {"BSR1", 3}, {"STATUS", 0x00}},
         {{"FSR1", 0x80}, {"BSR1", 4}, {"STATUS", 0x05}}},
        {"DECF FSR1 borrows from the bank",
         "DECF FSR1",
         {{"FSR1", 0x80}, {"BSR1", 4}, {"STATUS", 0x3F}},
         {{"FSR1", 0xFF}, {"BSR1", 3}, {"STATUS", 0x32}}},
        {"DECF FSR1 below bank 0 passes the bank limit",
         "DECF FSR1",
         {{"FSR1", 0x80}, {"BSR1", 0}},
         {{"FSR1", 0xFF}, {"BSR1", 15}}},
        {"INCF FSR1 up to the bank count, which the bank limit keeps",
         "INCF FSR1",
         {{"FSR1", 0xFF}, {"BSR1", 15}},
         {{"FSR1", 0x80}, {"BSR1", 16}}},
        {"ADDF FSR1",
         "ADDF FSR1",
         {{"ACC", 0x10}, {"FSR1", 0xF8}, {"BSR1", 3}, {"STATUS", 0x00}},
         {{"FSR1", 0x88}, {"BSR1", 4}, {"STATUS", 0x21}}},
        {"SUBF FSR1",
         "SUBF FSR1",
         {{"ACC", 0x10}, {"FSR1", 0x88}, {"BSR1", 4}},
         {{"FSR1", 0xF8}, {"BSR1", 3}}},
        {"ADCF FSR1",
         "ADCF FSR1",
         {{"ACC", 0x00}, {"FSR1", 0xFF}, {"BSR1", 5}, {"STATUS", 0x01}},
         {{"FSR1", 0x80}, {"BSR1", 6}}},
        {"SBCF FSR1",
         "SBCF FSR1",
         {{"ACC", 0x00}, {"FSR1", 0x80}, {"BSR1", 6}, {"STATUS", 0x00}},
         {{"FSR1", 0xFF}, {"BSR1", 5}}},
        {"DADCF FSR1 is no pointer arithmetic",
         "DADCF FSR1",
         {{"ACC", 0x20}, {"FSR1", 0x85}, {"BSR1", 2}, {"STATUS", 0x00}},
         {{"FSR1", 0x85}, {"BSR1", 2}, {"C", 1}}},
        {"INCF FSR0 moves no bank",
         "INCF FSR0",
         {{"FSR0", 0xFF}, {"BSR", 3}},
         {{"FSR0", 0x00}, {"BSR", 3}}},
        {"INCF TPL carries into TPH, not TPU",
         "INCF TPL",
         {{"TPL", 0xFF}, {"TPH", 0xFF}, {"TPU", 0x01}},
         {{"TPL", 0x00}, {"TPH", 0x00}, {"TPU", 0x01}}},
        {"DECF TPL borrows from TPH",
         "DECF TPL",
         {{"TPL", 0x00}, {"TPH", 0x12}},
         {{"TPL", 0xFF}, {"TPH", 0x11}}},
        {"ADDF TPL",
         "ADDF TPL",
         {{"ACC", 0x80}, {"TPL", 0x90}, {"TPH", 0x05}},
         {{"TPL", 0x10}, {"TPH", 0x06}}},
        {"ADDF PCL jumps across a page",
         ".org 0x01EF\nADDF PCL",
         {{"ACC", 0x20}, {"STATUS", 0x00}},
         {{"PC", 0x0210}, {"STATUS", 0x21}}},
        {"DECF PCL borrows from PCH", ".org 0x02FF\nDECF PCL", {}, {{"PC", 0x02FF}}},
    });
}

// The second pair FSR2 and BSR2 carries the same way and leaves BSR1 at 0. At 0x1FFFE the PC has
// advanced to 0x1FFFF, so adding 1 to PCL carries into PCH but not into PCU, giving 0x10000.
TEST(ExecDataRK7040, SecondPointerPair) {
    for (const ProgramCase& c : std::vector<ProgramCase>{
             {"INCF FSR2 into the odd bank",
              "INCF FSR2",
              {{"FSR2", 0xFF}, {"BSR2", 2}},
              {{"FSR2", 0x80}, {"BSR2", 3}, {"BSR1", 0}}},
             {"INCF FSR2 carries into the bank",
              "INCF FSR2",
              {{"FSR2", 0xFF}, {"BSR2", 3}, {"STATUS", 0x00}},
              {{"FSR2", 0x80}, {"BSR2", 4}, {"STATUS", 0x05}}},
             {"DECF FSR2 borrows from the bank",
              "DECF FSR2",
              {{"FSR2", 0x80}, {"BSR2", 4}},
              {{"FSR2", 0xFF}, {"BSR2", 3}}},
             {"ADDF FSR2",
              "ADDF FSR2",
              {{"ACC", 0x10}, {"FSR2", 0xF8}, {"BSR2", 3}},
              {{"FSR2", 0x88}, {"BSR2", 4}}},
             {"ADDF PCL does not carry into PCU",
              ".org 0x1FFFE\nADDF PCL",
              {{"ACC", 0x01}},
              {{"PC", 0x10000}}},
         }) {
        // These rows run only on RK7040.
        RunCase("RK7040", c);
    }
}

// Table reads: a byte of program memory at TPU:TPH:TPL, the high byte of word p >> 1 when p is
// odd. Two cycles, no flags.
TEST_P(ExecDataTest, TableReads) {
    // Program memory is read in bytes: byte p is the low byte of word p >> 1 when p is even, and
    // the high byte when p is odd. So byte 0x100 is 0xCD and byte 0x101 is 0xAB from word 0x80,
    // byte 0x1FF is 0xEE, and byte 0x200 is 0x11. The instruction under test sits at 0x0300, so
    // the PC ends at 0x0301.
    const char* data = R"(
        .org 0x0000
        .dw 0x1234
        .org 0x0080
        .dw 0xABCD, 0x5678
        .org 0x00FF
        .dw 0xEE11, 0x2211
        .org 0x0300
start:
)";
    // Appends one instruction line after the data, so the sources differ only in that line.
    auto source = [data](const char* line) { return std::string(data) + line; };
    const std::vector<std::string> sources = {
        source("TBRD 0x60"),  source("TBRDI 0x60"), source("TBRDD 0x60"),
        source("TBRDA 0x60"), source("TBRDI TPL"),  source("TBRDD TPH"),
    };
    enum { kTbrd, kTbrdi, kTbrdd, kTbrda, kTbrdiTpl, kTbrddTph };
    // Splits a byte address into TPU, TPH and TPL; for example, 0x1FF becomes 0x00, 0x01 and 0xFF.
    auto at = [](int p) -> std::vector<test::Value> {
        return {{"TPU", (p >> 16) & 0xFF}, {"TPH", (p >> 8) & 0xFF}, {"TPL", p & 0xFF}};
    };
    // Concatenates two value lists; used to add the expected destination cell to the pointer
    // values.
    auto with = [](std::vector<test::Value> a, const std::vector<test::Value>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // TBRDI reads and then adds one. TBRDD reads and then subtracts one; from 0 it reads 0x34 and
    // goes to 0xFFFFFF. TBRDA reads at pointer plus ACC and leaves the pointer alone: 0x1FF + 2 =
    // 0x201, the high byte 0x22 of word 0x100. When the destination is TPL or TPH, the step
    // overwrites the stored byte, so TBRDD into TPH at 0x100 ends at 0x0FF.
    const std::vector<std::pair<int, ProgramCase>> table = {
        {kTbrd, {"TBRD odd address", "", at(0x101), with(at(0x101), {{"0x60", 0xAB}})}},
        {kTbrd, {"TBRD even address", "", at(0x100), with(at(0x100), {{"0x60", 0xCD}})}},
        {kTbrdi, {"TBRDI", "", at(0x101), with(at(0x102), {{"0x60", 0xAB}})}},
        {kTbrdi, {"TBRDI carries into TPH", "", at(0x1FF), with(at(0x200), {{"0x60", 0xEE}})}},
        {kTbrdd, {"TBRDD", "", at(0x102), with(at(0x101), {{"0x60", 0x78}})}},
        {kTbrdd, {"TBRDD borrows from TPH", "", at(0x200), with(at(0x1FF), {{"0x60", 0x11}})}},
        {kTbrdd, {"TBRDD from 0", "", at(0), with(at(0xFFFFFF), {{"0x60", 0x34}})}},
        {kTbrda, {"TBRDA", "", with(at(0x100), {{"ACC", 1}}), with(at(0x100), {{"0x60", 0xAB}})}},
        {kTbrda,
         {"TBRDA leaves the pointer", "", with(at(0x1FF), {{"ACC", 2}}),
          with(at(0x1FF), {{"0x60", 0x22}})}},
        {kTbrdiTpl, {"TBRDI writes the pointer after the byte", "", at(0x101), at(0x102)}},
        {kTbrddTph, {"TBRDD into TPH", "", at(0x100), at(0x0FF)}},
    };
    for (const auto& [which, row] : table) {
        ProgramCase c = row;
        // Points the row's source at a string owned by sources, which outlives the loop.
        c.source = sources[static_cast<std::size_t>(which)].c_str();
        // Every row also checks that STATUS stays 0x3F, that the instruction takes two cycles and
        // that the PC reaches 0x0301.
        RunCase(GetParam(), c, {{"STATUS", 0x3F}, {"cycles", 0}},
                {{"STATUS", 0x3F}, {"cycles", 2}, {"PC", 0x0301}});
    }
}

// TBRDI from the top byte address reads the model's last program word and wraps to 0.
TEST_P(ExecDataTest, TableReadWrapsAtTheTop) {
    ProgramChip chip(GetParam());
    ASSERT_TRUE(chip.Load("TBRDI 0x60"));
    const std::uint16_t top[] = {0x9900};
    // Writes 0x9900 at word programMask. Byte 0xFFFFFF is odd, so the read takes the high byte
    // 0x99, and TBRDI then steps the 24-bit pointer to 0.
    chip.cpu->WriteProgram(top, chip.cpu->Model().programMask);
    chip.SetAll({{"TPU", 0xFF}, {"TPH", 0xFF}, {"TPL", 0xFF}});
    chip.RunLegal(1);
    chip.ExpectAll({{"0x60", 0x99}, {"TPU", 0x00}, {"TPH", 0x00}, {"TPL", 0x00}});
}

// A byte address whose word lies beyond the model's program memory reads the mirrored word.
TEST_P(ExecDataTest, TableReadMirrors) {
    const std::string model = GetParam();
    // Each value is an odd byte address whose word lies beyond that model's program memory and
    // mirrors onto word 0x80, so the read gives 0xAB, the high byte of 0xABCD. For 0x004101, for
    // example, the word is 0x2080.
    const int mirrored = model == "RK7040"   ? 0x400101
                         : model == "RK7021" ? 0x004101
                         : model == "RK7030" ? 0x008101
                                             : 0x010101; // RK7050
    RunCase(model, {"TBRD beyond the program memory",
                    ".org 0x80\n.dw 0xABCD\nstart: TBRD 0x60",
                    {{"TPU", mirrored >> 16}, {"TPH", (mirrored >> 8) & 0xFF}, {"TPL", 0x01}},
                    {{"0x60", 0xAB}}});
}

TEST_P(ExecDataTest, BitInstructions) {
    // BCLR bit 3 of 0xFF gives 0xF7, and BTGL bit 1 of 0x55 gives 0x57. BSET 0x90, 4 with BSR 2
    // sets bit 4 at bank 2 offset 0x10, turning 0x01 into 0x11. BCLR STATUS, Z removes 0x04 from
    // 0x3F. The last row also checks for a single cycle.
    RunTable({
        {"BCLR", "BCLR 0x60, 3", {{"0x60", 0xFF}}, {{"0x60", 0xF7}}},
        {"BSET", "BSET 0x60, 7", {{"0x60", 0x00}}, {{"0x60", 0x80}}},
        {"BTGL sets", "BTGL 0x60, 1", {{"0x60", 0x55}}, {{"0x60", 0x57}}},
        {"BTGL clears", "BTGL 0x60, 0", {{"0x60", 0x55}}, {{"0x60", 0x54}}},
        {"BSET in a bank", "BSET 0x90, 4", {{"BSR", 2}, {"2:0x90", 0x01}}, {{"2:0x90", 0x11}}},
        {"BCLR STATUS, Z", "BCLR STATUS, Z", {{"STATUS", 0x3F}}, {{"STATUS", 0x3B}}},
        {"BSET sets no flag",
         "BSET 0x60, 0",
         {{"0x60", 0x00}, {"STATUS", 0x00}},
         {{"0x60", 0x01}, {"STATUS", 0x00}, {"cycles", 1}}},
    });
}

// MOVFR f, r and MOVRF r, f: r (0 to 31) is decoded like any data address.
TEST_P(ExecDataTest, LongMoves) {
    // MOVFR 0x60, IND1 writes through FSR1 0x90 into bank 2; register 3 stays 0 and FSR1 stays
    // 0x90. MOVRF IND0 reads 0x33 through FSR0 0x61, stores it at 0x60, and steps FSR0 to 0x62.
    RunTable({
        {"MOVFR sets no flag",
         "MOVFR 0x60, ACC",
         {{"ACC", 0x55}, {"0x60", 0x00}, {"STATUS", 0x00}},
         {{"ACC", 0x00}, {"STATUS", 0x00}}},
        {"MOVRF", "MOVRF ACC, 0x60", {{"ACC", 0x42}}, {{"0x60", 0x42}, {"ACC", 0x42}}},
        {"MOVFR r = 3 writes through IND1",
         "MOVFR 0x60, IND1",
         {{"0x60", 0x42}, {"FSR1", 0x90}, {"BSR1", 2}},
         {{"2:0x90", 0x42}, {"FSR1", 0x90}, {"0x03", 0x00}}},
        {"MOVFR from a bank", "MOVFR 0xA0, TPL", {{"BSR", 3}, {"3:0xA0", 0x77}}, {{"TPL", 0x77}}},
        {"MOVRF into a bank", "MOVRF TPU, 0xA0", {{"BSR", 3}, {"TPU", 0x5A}}, {{"3:0xA0", 0x5A}}},
        {"MOVRF from IND0 steps it",
         "MOVRF IND0, 0x60",
         {{"INDCON", 0x11}, {"FSR0", 0x61}, {"0x61", 0x33}},
         {{"0x60", 0x33}, {"FSR0", 0x62}}},
    });
}

// Instantiated once for each model in test::kExecutingModels, with names from test::ModelName.
INSTANTIATE_TEST_SUITE_P(Exec, ExecDataTest, ::testing::ValuesIn(test::kExecutingModels),
                         test::ModelName());

} // namespace
} // namespace tq580
