#pragma once
// The bet modes: banker-drag, group and tail overlays, covering shrink, water injection, full
// permutation, random numbers, and the position selection applied after every run.
#include "core/ChipBase.h"
#include "core/ChipTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace numsieve {

class IRandom;

inline constexpr const char* kMsgShrinkNone = "对不起，该号码组合无法进行缩水，请尝试更换其它复式！";
inline constexpr const char* kMsgShrinkNoneDan = "对不起，该组合无法进行缩水，请尝试更换其它复式！";
inline constexpr const char* kMsgShrinkTooManyDan = "对不起，[加胆缩水]最多支持两个胆！";
inline constexpr const char* kMsgShrinkDanInFs = "对不起，胆不能被包含在投注复式中！";
inline constexpr const char* kMsgShrinkLabel = "正在处理投注结果，请稍等 ...";
inline constexpr const char* kMsgCoolInFs = "对不起，所选冷号不能包含投注复式中的投注结果！";

// Where the covering designs come from: the covering-design store, or a fake in tests.
class IMatrixSource {
public:
    virtual ~IMatrixSource() = default;
    // The design text of section/ident (one row per line); false when none is stored or the
    // store cannot be read.
    virtual bool Matrix(const std::string& section, const std::string& ident,
                        std::string& text) = 0;
};

// The covering-design store of the program folder.
class TStoreMatrixSource : public IMatrixSource {
public:
    bool Matrix(const std::string& section, const std::string& ident, std::string& text) override;
};

class TChip : public TChipBase {
public:
    TChip();
    ~TChip() override;

    bool PrePareChip() override { return true; }
    void SplitFs(const std::string& layout) override;
    std::int64_t DoDanTuo() override;
    std::int64_t DoShrink() override;
    std::int64_t DoQuanPL() override;
    std::int64_t DoDanQPL() override { return DoDanTuo(); }
    std::int64_t DoImmit() override;
    std::int64_t DoDieJia() override;
    std::int64_t DoAfterChip() override;
    bool ValidateSpecCodeCount() override;
    bool Validate() override;
    void Clear() override;
    std::int64_t ResultShrink(int level) override;
    void RandomChip(const std::string& setting, std::string& text) override;

    // Covering shrink: k numbers per row, 中N保M, without and with bankers (a code text).
    std::int64_t Shrink(int k, int n, int m);
    std::int64_t Shrink(int k, int n, const std::string& bankers, int m);
    // Greedy distance shrink of the current result of single bets; the new bet total, or -1
    // when the user cancelled (the result is then unchanged).
    int MyChipShrink(const std::string& file, int level);

    // Injected services (not owned); nullptr goes back to the program's own.
    void SetMatrixSource(IMatrixSource* source) { matrix_ = source; }
    void SetRandom(IRandom* random) { random_ = random; }
    // How often a long pass lets the GUI run, in milliseconds.
    void SetPumpInterval(int ms) { pump_ms_ = ms; }

    std::string ResultFile; // the result file name (CurTZFile after Clear)

    // Front numbers per bet of the game in play (5).
    static int GameFrontCount();

private:
    std::int64_t DanTuoEngine(const std::string& pool, const std::string& bankers, int min, int max);
    std::int64_t BackFactor() const;
    // The design rows of a key as 0-based index lists, validated against n and k; false when
    // none is stored or the text is damaged.
    bool LookUpDesign(int k, int n, int nn, int m, std::vector<std::vector<int>>& rows);

    IMatrixSource* matrix_ = nullptr;
    IRandom* random_ = nullptr;
    std::unique_ptr<IRandom> ownRandom_;
    int pump_ms_ = 40;
};

} // namespace numsieve
