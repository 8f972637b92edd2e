#pragma once
// A current result store in a fresh folder, installed as CurChipStream for one test, and the
// bet generator over it.
#include "TempDir.h"

#include "core/AppState.h"
#include "core/Chip.h"
#include "core/ChipStream.h"
#include "core/LotteryInit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace numsieve::test {

// Designs held in memory; records every key asked for.
class TMapMatrixSource : public IMatrixSource {
public:
    std::map<std::string, std::string> texts; // "S5/C10S5E4" -> rows
    std::vector<std::string> asked;
    bool Matrix(const std::string& section, const std::string& ident, std::string& text) override {
        asked.push_back(section + "/" + ident);
        auto it = texts.find(section + "/" + ident);
        text = it == texts.end() ? std::string() : it->second;
        return !text.empty();
    }
};

class TChipFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TLotteryInit::LotInit();
        store_ = std::make_unique<TChipStream>(dir_.File("cur.tmp"));
        App().CurChipStream = store_.get();
    }
    void TearDown() override { App().CurChipStream = nullptr; }

    std::int64_t Run(const std::string& layout, const std::string& mode,
                     const std::string& setting) {
        chip_.ChipFs = layout;
        chip_.ChipMode = mode;
        chip_.ChipSetting = setting;
        return chip_.Execute();
    }
    // The records as 64-bit words, in store order.
    std::vector<std::uint64_t> Words() const {
        TArrBinChipF chips;
        store_->GetAllChipBin(chips);
        std::vector<std::uint64_t> w;
        for (auto& c : chips) w.push_back(ChipWord(c));
        return w;
    }
    static std::uint64_t Front(std::initializer_list<int> numbers) {
        std::uint64_t w = 0;
        for (int n : numbers) w |= 1ull << (n - 1);
        return w;
    }
    static std::uint64_t Back(std::initializer_list<int> numbers) {
        std::uint64_t w = 0;
        for (int n : numbers) w |= 1ull << (39 + n);
        return w;
    }

    TTempDir dir_;
    std::unique_ptr<TChipStream> store_;
    TChip chip_;
};

} // namespace numsieve::test
