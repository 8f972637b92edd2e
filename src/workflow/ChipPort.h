#pragma once
// The bet generator as the main window drives it: the fields of a bet project, validation,
// the run into the current result store, and the project section "投注". The window and the
// session only see this interface, so the generator behind it is chosen in one place
// (NewChip).
#include "core/ChipBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace numsieve {

class TChip;

struct TChipFields {
    std::string Issue;
    // 0 none, 1 position selection after the run.
    int SelMethod = 0;
    std::string ChipFs;
    // Seven comma-separated position texts.
    std::string BitChip;
    std::string ResultFile;
    std::string ChipMod;
    std::string ChipSet;
    std::string KeepFlags = "nnnnnnnnnnnnnn";
};

class IChip {
public:
    virtual ~IChip() = default;
    virtual TChipFields& Fields() = 0;
    // Keep flags reset, message, mode and setting emptied, result file := CurTZFile.
    virtual void Clear() = 0;
    virtual bool Validate() = 0;
    // The bet count written into the current result store; negative on failure.
    virtual std::int64_t Execute() = 0;
    virtual std::string GetChipMsg() const = 0;
    // Section "投注" of a project file. Raise EFileError when the file cannot be read/written.
    virtual void LoadFromFile(const std::string& fileName) = 0;
    virtual void SaveToFile(const std::string& fileName) = 0;
    // "N,K": K distinct two-digit numbers of 1..N, blank-separated.
    virtual std::string RandomChip(const std::string& setting) = 0;
};

// The program's bet generator (TChip) behind the interface; the fields are copied to it before
// each of its operations and back after a load.
class TChipProject : public IChip {
public:
    TChipProject();
    ~TChipProject() override;
    TChipFields& Fields() override { return f_; }
    void Clear() override;
    bool Validate() override;
    std::int64_t Execute() override;
    std::string GetChipMsg() const override;
    void LoadFromFile(const std::string& fileName) override;
    void SaveToFile(const std::string& fileName) override;
    std::string RandomChip(const std::string& setting) override;
    TChip& Generator() { return *chip_; }

protected:
    void ToChip();
    void FromChip();
    TChipFields f_;
    // A message of our own (a generator test double); the generator's otherwise.
    std::string msg_;
    std::unique_ptr<TChip> chip_;
};

// The program's bet generator.
std::unique_ptr<IChip> NewChip();
// Replaces the generator NewChip makes (tests; nullptr restores the program's own).
using TChipFactory = std::unique_ptr<IChip> (*)();
void SetChipFactory(TChipFactory factory);

} // namespace numsieve
