// What the register file asks of the chip around it: the bank limits its bank registers are
// masked with, a timer to start when a write sets its run bit, and a flag to raise when a data
// breakpoint matches. Only these rare paths leave the register file; the chip implements them.
#pragma once

namespace tq580 {

class RegisterFileHost {
public:
    virtual int BankCount() const = 0;
    virtual int LcdBankCount() const = 0;
    virtual void StartTimer(int n) = 0;
    virtual void DataBreakpointHit() = 0;

protected:
    ~RegisterFileHost() = default;
};

} // namespace tq580
