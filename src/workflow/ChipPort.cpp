/*
 * Keeps a separate copy of the bet project's fields in front of the TChip generator and moves it
 * across member by member. Callers edit the copy through Fields(); Validate, Execute, Clear and
 * SaveToFile push it to the generator first, while construction, Clear and LoadFromFile pull it
 * back. A new field must be entered in both ToChip and FromChip, or it is lost in one direction.
 */
#include "workflow/ChipPort.h"

#include "core/Chip.h"

namespace numsieve {

TChipProject::TChipProject() : chip_(std::make_unique<TChip>()) {
    FromChip();
}

// Defined here, where TChip is complete: the header only forward-declares it, and unique_ptr needs
// the full type to delete it.
TChipProject::~TChipProject() = default;

void TChipProject::ToChip() {
    TChip& c = *chip_;
    c.Issue = f_.Issue;
    c.SelectMethod = f_.SelMethod;
    c.ChipFs = f_.ChipFs;
    c.BitChipFs = f_.BitChip;
    c.ResultFile = f_.ResultFile;
    c.ChipMode = f_.ChipMod;
    c.ChipSetting = f_.ChipSet;
    c.KeepFlags = f_.KeepFlags;
}

void TChipProject::FromChip() {
    const TChip& c = *chip_;
    f_.Issue = c.Issue;
    f_.SelMethod = c.SelectMethod;
    f_.ChipFs = c.ChipFs;
    f_.BitChip = c.BitChipFs;
    f_.ResultFile = c.ResultFile;
    f_.ChipMod = c.ChipMode;
    f_.ChipSet = c.ChipSetting;
    f_.KeepFlags = c.KeepFlags;
}

void TChipProject::Clear() {
    // Pushed first, so a field that the generator's Clear leaves alone keeps the caller's value
    // instead of an older generator one.
    ToChip();
    chip_->Clear();
    FromChip();
    msg_.clear();
}

bool TChipProject::Validate() {
    ToChip();
    msg_.clear();
    return chip_->Validate();
}

std::int64_t TChipProject::Execute() {
    ToChip();
    msg_.clear();
    const std::int64_t n = chip_->Execute();
    // The overlay modes rewrite their setting.
    f_.ChipSet = chip_->ChipSetting;
    return n;
}

std::string TChipProject::GetChipMsg() const {
    return msg_.empty() ? chip_->GetChipMsg() : msg_;
}

void TChipProject::LoadFromFile(const std::string& fileName) {
    chip_->LoadFromFile(fileName);
    FromChip();
}

void TChipProject::SaveToFile(const std::string& fileName) {
    ToChip();
    chip_->SaveToFile(fileName);
}

std::string TChipProject::RandomChip(const std::string& setting) {
    std::string text;
    chip_->RandomChip(setting, text);
    return text;
}

namespace {
TChipFactory chipFactory = nullptr;
}

std::unique_ptr<IChip> NewChip() {
    if (chipFactory) return chipFactory();
    return std::make_unique<TChipProject>();
}

void SetChipFactory(TChipFactory factory) {
    chipFactory = factory;
}

} // namespace numsieve
