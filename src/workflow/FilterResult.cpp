#include "workflow/FilterResult.h"

#include "core/AChipFunc.h"
#include "core/AppState.h"
#include "core/BlockFile.h"
#include "core/ChipStream.h"
#include "filter/FilterFactory.h"
#include "frame/Progress.h"

#include <chrono>
#include <cstring>
#include <string_view>

namespace numsieve {

namespace {

constexpr std::size_t kCheckEvery = 1024;
constexpr std::size_t kRejectBlock = 1u << 16; // records per write

// Appends 7-byte records to a file in large blocks.
class TRejectSink {
public:
    explicit TRejectSink(TReplaceFile& out) : out_(out), buf_(kRejectBlock * 7) {}
    void Put(const TBinChipF& chip) {
        std::memcpy(buf_.data() + used_, chip.data(), 7);
        used_ += 7;
        ++count_;
        if (used_ == buf_.size()) Flush();
    }
    void Flush() {
        if (used_) out_.Append(buf_.data(), used_);
        used_ = 0;
    }
    std::uint64_t Count() const { return count_; }

private:
    TReplaceFile& out_;
    std::vector<std::uint8_t> buf_;
    std::size_t used_ = 0;
    std::uint64_t count_ = 0;
};

// The pass over any delete test (the filter set, or the schemes of a batch run).
template <class TTest>
TFilterPassStatus RunPass(TTest& test, TChipStream& current, const TFilterPassOptions& options,
                          std::string& msg) {
    msg.clear();
    const bool hadMultiples = current.FsLineCount() != 0;
    current.UnCombineResult();
    // A cancelled split leaves the result as it was: the pass does not start.
    if (hadMultiples && (ProgressCanceled() || current.FsLineCount() != 0)) {
        msg = kMsgFilterCancelled;
        return TFilterPassStatus::Cancelled;
    }

    TArrBinChipF chips;
    current.GetAllChipBin(chips);

    IProgressPtr progress = NewfrmProgress();
    progress->SetMax(current.ChipCount());
    progress->SetLabel(kMsgFilterPassLabel);
    progress->SetPosition(0);
    SetProgressCanceled(false);

    TReplaceFile rejects(options.RejectsFile);
    const std::array<std::uint8_t, 32> placeholder{};
    rejects.Append(placeholder.data(), placeholder.size());
    TRejectSink sink(rejects);

    TAppState& app = App();
    const bool needText = test.NeedsChipText();
    char text[192];
    std::string_view chipText;
    const auto pumpEvery = std::chrono::milliseconds(options.PumpMs);
    auto lastPump = std::chrono::steady_clock::now();

    const std::size_t n = chips.size();
    std::size_t kept = 0;
    bool cancelled = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (i % kCheckEvery == 0 && i > 0) {
            const auto now = std::chrono::steady_clock::now();
            if (now - lastPump >= pumpEvery) {
                lastPump = now;
                progress->SetPosition(static_cast<long long>(i));
            }
            if (ProgressCanceled()) {
                cancelled = true;
                break;
            }
        }
        // Loads straight from the array: a record copied through a temporary would be read
        // back from two overlapping stores, which stalls on every bet.
        const std::uint8_t* rec = chips[i].data();
        std::uint32_t low, high; // bytes 0-3 and 3-6, read straight from memory
        std::memcpy(&low, rec, 4);
        std::memcpy(&high, rec + 3, 4);
        const std::uint64_t word = low | (static_cast<std::uint64_t>(high) << 24);
        std::memcpy(app.CurFltChipF.data(), rec, 7);
        TAChipFunc::WordToNumbers(word, app.CurFltChipD);
        if (needText) chipText = std::string_view(text, TAChipFunc::WordToText(word, text));
        if (test.IsDelete(chipText))
            sink.Put(chips[i]);
        else if (kept++ != i)
            std::memcpy(chips[kept - 1].data(), rec, 7); // kept bets move down, in order
    }
    if (cancelled) {
        // Nothing was replaced: the result keeps all its bets, the rejects file its last pass.
        msg = kMsgFilterCancelled;
        return TFilterPassStatus::Cancelled;
    }

    sink.Flush();
    TChipStreamHead head;
    head.ChipCount = head.LineCount = static_cast<std::int32_t>(sink.Count());
    head.FsLineCount = 0;
    rejects.Flush();
    const auto hb = head.Encode();
    rejects.File().WriteAt(0, hb.data(), hb.size());
    // The rejects first: should the result then fail to be replaced, every bet is still in
    // one of the two files.
    rejects.Commit();
    // A pass that removed nothing leaves the result's file as it is: it holds these records
    // already, with a header that counts them as single bets.
    const bool unchanged = kept == n && current.LineCount() == static_cast<std::int64_t>(n) &&
                           current.ChipCount() == current.LineCount() && current.FsLineCount() == 0;
    if (!unchanged) {
        chips.resize(kept);
        current.SetAllChipBin(chips, static_cast<int>(kept));
    }
    msg = FilterSummary(options.CountBefore, current.ChipCount());
    return TFilterPassStatus::Done;
}

} // namespace

std::string FilterSummary(const std::string& countBefore, long long countAfter) {
    std::string msg =
        "过滤前为：" + countBefore + " 注。\r\n过滤后为：" + std::to_string(countAfter) + " 注。";
    if (countAfter < 1)
        msg += "\r\n\r\n特别提醒：请检查您的过滤条件设置是否正确！\r\n"
               "原因分析：您可以使用过滤校验功能对过滤条件进行检验！";
    else
        msg += "\r\n\r\n特别提醒：\r\n使用过滤功能后将不能保证您中奖,\r\n"
               "投注结果是否中奖将取决于你的过滤条件！";
    return msg;
}

TFilterPassStatus FilterResult(TFilterFactoryBase& set, TChipStream& current,
                               const TFilterPassOptions& options, std::string& msg) {
    return RunPass(set, current, options, msg);
}

} // namespace numsieve
