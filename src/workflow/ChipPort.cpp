#include "workflow/ChipPort.h"

#include "core/AChipFunc.h"
#include "core/AppState.h"
#include "core/ExtIniFile.h"
#include "core/RandomSource.h"
#include "core/StrUtil.h"

#include <cstdio>
#include <set>

namespace numsieve {

namespace {

constexpr const char* kMsgIncomplete = "对不起，投注复式不完整，请重新设置！";
constexpr const char* kMsgSettingMissing = "对不起，投注条件设置错误或不完整！";

bool ParseInt(const std::string& text, int& out) {
    const std::string t = StrUtil::Trim(text);
    if (t.empty() || t.size() > 10) return false;
    int v = 0;
    std::size_t i = 0;
    bool neg = false;
    if (t[0] == '-') {
        neg = true;
        i = 1;
    }
    if (i == t.size()) return false;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        v = v * 10 + (t[i] - '0');
    }
    out = neg ? -v : v;
    return true;
}

} // namespace

TChipProject::TChipProject(IRandom* random) : random_(random) { Clear(); }

void TChipProject::Clear() {
    f_.KeepFlags = "nnnnnnnnnnnnnn";
    msg_.clear();
    f_.ChipSet.clear();
    f_.ChipMod.clear();
    f_.ResultFile = App().CurTZFile;
}

bool TChipProject::Validate() {
    if (f_.ChipFs.find('#') != std::string::npos) {
        msg_ = kMsgIncomplete;
        return false;
    }
    static const std::set<std::string> needSetting = {"分组叠加", "分组胆拖", "冷号注水",
                                                      "标准注水", "设胆全排", "加胆缩水"};
    if (needSetting.count(f_.ChipMod) && StrUtil::TrimView(f_.ChipSet).empty()) {
        msg_ = kMsgSettingMissing;
        return false;
    }
    if (f_.ChipMod == "冷号注水") {
        const std::string cold = f_.ChipSet.substr(0, f_.ChipSet.find(':'));
        TBinChipF a{}, b{};
        TAChipFunc::ChipStr2Bin(f_.ChipFs, a);
        TAChipFunc::ChipStr2Bin(cold, b);
        bool shared = false;
        for (int i = 0; i < 5; ++i) shared = shared || (a[i] & b[i]) != 0;
        if (shared) {
            msg_ = std::string("对不起，所选冷号不能包含投注复式中的投注结果！") + "\r\n\r\n" +
                   "投注复式: " + f_.ChipFs + "\r\n" + "冷号复式: " + cold;
            return false;
        }
    }
    return true;
}

std::int64_t TChipProject::Execute() {
    msg_ = kMsgChipFailed;
    return -1;
}

void TChipProject::LoadFromFile(const std::string& fileName) {
    TExtIniFile ini(fileName);
    f_.Issue = StrUtil::Trim(ini.ReadString(kChipSection, "彩票期号", ""));
    if (f_.Issue.empty()) f_.Issue = StrUtil::Trim(ini.ReadString(kChipSection, "足彩期号", ""));
    f_.SelMethod = ini.ReadInteger(kChipSection, "选号方式", 0);
    f_.ChipFs = ini.ReadString(kChipSection, "投注复式", "");
    f_.ChipMod = ini.ReadString(kChipSection, "投注方式", "");
    f_.ChipSet = ini.ReadString(kChipSection, "投注设置", "");
    f_.KeepFlags = ini.ReadString(kChipSection, "复式保留", "");
    f_.BitChip = ini.ReadString(kChipSection, "场次选择", "");
}

void TChipProject::SaveToFile(const std::string& fileName) {
    TExtIniFile ini(fileName);
    TExtIniBatch batch(ini);
    ini.WriteString(kChipSection, "彩票期号", f_.Issue);
    ini.WriteInteger(kChipSection, "选号方式", f_.SelMethod);
    ini.WriteString(kChipSection, "投注复式", f_.ChipFs);
    ini.WriteString(kChipSection, "投注方式", f_.ChipMod);
    ini.WriteString(kChipSection, "投注设置", f_.ChipSet);
    if (!f_.KeepFlags.empty()) ini.WriteString(kChipSection, "复式保留", f_.KeepFlags);
    ini.WriteString(kChipSection, "场次选择", f_.BitChip);
    batch.Commit();
}

std::string TChipProject::RandomChip(const std::string& setting) {
    const std::size_t comma = setting.find(',');
    if (comma == std::string::npos) return {};
    int n = 0, k = 0;
    if (!ParseInt(setting.substr(0, comma), n) || !ParseInt(setting.substr(comma + 1), k) ||
        n <= 0 || k <= 0)
        return {};
    if (k > n) k = n;
    TSystemRandom own;
    IRandom& rnd = random_ ? *random_ : own;
    std::vector<int> pool;
    for (int i = 1; i <= n; ++i) pool.push_back(i);
    // The first k of a fair shuffle: k distinct numbers in draw order.
    UnbiasedShuffle(pool, rnd);
    std::string out;
    char buf[8];
    for (int i = 0; i < k; ++i) {
        std::snprintf(buf, sizeof buf, "%02d", pool[static_cast<std::size_t>(i)]);
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return out;
}

namespace {
TChipFactory chipFactory = nullptr;
}

std::unique_ptr<IChip> NewChip() {
    if (chipFactory) return chipFactory();
    return std::make_unique<TChipProject>();
}

void SetChipFactory(TChipFactory factory) { chipFactory = factory; }

} // namespace numsieve
