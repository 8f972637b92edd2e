#pragma once
// The bet result store: a file of a 32-byte header and one 7-byte record per bet, with
// paging, appending, deleting, sorting, splitting of multiple bets and the bet files.
#include "core/BlockFile.h"
#include "core/ChipTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace numsieve {

class IUiServices;
class IRandom;
class IClock;

inline constexpr const char* kMsgChipIdRange = "投注结果序号超过上限或下限！";
inline constexpr const char* kMsgResultEmpty = "对不起，投注结果为空，请先进行投注操作！";
inline constexpr const char* kMsgSplitLabel = "正在进行复式分解，请稍等 ...";
inline constexpr const char* kMsgTooManyChips = "投注结果超过 2147483647 注的上限，操作已取消！";
// Followed by the file name.
inline constexpr const char* kMsgBadResultFile = "不是有效的投注结果文件：";
// The brand word that marks a formatted report in its first line.
inline constexpr const char* kReportBrand = "Zorvan";

// The header of a result file, little-endian on disk.
struct TChipStreamHead {
    std::int32_t ChipCount = 0;
    std::int32_t LineCount = 0;
    std::int32_t RecSize = 7;
    std::int32_t FsLineCount = 0;
    std::array<std::uint8_t, 16> Reserved{};

    std::array<std::uint8_t, 32> Encode() const;
    static TChipStreamHead Decode(const std::uint8_t* bytes);
};

// Counts of a set of records as the header keeps them, 64-bit so that overflow shows.
struct TChipTally {
    std::int64_t ChipCount = 0;
    std::int64_t LineCount = 0;
    std::int64_t FsLineCount = 0;
    // Adds n packed 7-byte records.
    void AddRecords(const std::uint8_t* records, std::size_t n);
    void AddWords(const std::uint64_t* words, std::size_t n);
    // Raises EFileError with kMsgTooManyChips when a count does not fit the header.
    void Check() const;
};

// True when the split changes the record: not exactly five front numbers, or more than two
// back numbers.
inline bool SplitChanges(std::uint64_t word) {
    return FrontBitCount(word) != 5 || BackBitCount(word) > 2;
}

// The bet count of a record (TAChipFunc::GetChipCount) from a table.
int ChipCountOf(std::uint64_t word);

struct TMediaChip {
    std::string Name;
    std::string Chip;
};
using TArrMediaChip = std::vector<TMediaChip>;

class TChipStreamBase {
public:
    // Opens the file when it exists (raising EFileError when it is not a result file), else
    // creates it with an empty header.
    explicit TChipStreamBase(const std::string& fileName);
    virtual ~TChipStreamBase();
    TChipStreamBase(const TChipStreamBase&) = delete;
    TChipStreamBase& operator=(const TChipStreamBase&) = delete;

    virtual void Init();
    void Clear();
    void UpdateHead();
    // Positions at record i; raises EFileError(kMsgChipIdRange) outside 0 .. LineCount.
    void SetChipID(std::int64_t i);
    int StatResultLineCount();
    int FGetPageCount() const { return (head_.LineCount + 999) / 1000; }
    bool IsResultExists(bool warn);
    // Lines longer than limit go to the long list, of limit or limit - 1 characters to the short
    // list; a shorter non-empty line ends the reading. Returns both lists' total.
    int LoadStandardResultFile(const std::string& file, std::vector<std::string>& longList,
                               int limit, std::vector<std::string>& shortList);

    std::int32_t ChipCount() const { return head_.ChipCount; }
    std::int32_t LineCount() const { return head_.LineCount; }
    std::int32_t RecSize() const { return head_.RecSize; }
    std::int32_t FsLineCount() const { return head_.FsLineCount; }
    const TChipStreamHead& Head() const { return head_; }
    // A bet run's own counts: a generator's count is not always the records' count.
    void SetChipCount(std::int32_t count) { head_.ChipCount = count; }
    void SetFsLineCount(std::int32_t count) { head_.FsLineCount = count; }
    const std::string& FileName() const { return name_; }
    std::int64_t Position() const { return pos_; }

    // Reads records first .. first + count - 1 in one read.
    void ReadChips(std::int64_t first, std::int64_t count, TBinChipF* out) const;

    // Where the store's messages go (none by default).
    void SetUi(IUiServices* ui) { ui_ = ui; }

protected:
    void ReopenAfterReplace();
    static std::uint64_t RecordOffset(std::int64_t i) {
        return 32 + 7 * static_cast<std::uint64_t>(i);
    }

    std::string name_;
    TBlockFile file_;
    TChipStreamHead head_;
    std::int64_t pos_ = 0;
    IUiServices* ui_ = nullptr;
};

class TChipStream : public TChipStreamBase {
public:
    using TChipStreamBase::TChipStreamBase;

    int LoadFromFormatTxtFile(const std::string& file, std::vector<std::string>& multiList,
                              int limit, std::vector<std::string>& singleList);
    int Add(const std::string& text);
    void CombineResult() {}
    int Delete(std::int64_t first, std::int64_t last);
    std::string GetAllChipStr(const std::string& separator);
    int GetAllChipStr(std::vector<std::string>& list, bool numbered);
    void GetAllChipStr(std::vector<std::string>& shortList, std::vector<std::string>& longList,
                       int limit);
    void GetChipStrByPage(std::vector<std::string>& list, int page);
    int Insert(int index, const std::string& text);
    int LoadFromFile(const std::string& file);
    int SaveToFile(const std::string& file);
    int SaveToTxtFileWithFormat(const std::string& file, int singleColumns, int multiColumns,
                                int blankRowStep, int pieceWidth, const std::string& separator,
                                const std::string& info, bool numbered);
    void SetAllChipStr(const std::string& text, int total, const std::string& separator);
    int SetAllChipStr(const std::vector<std::string>& list, int total);
    bool Sort(int mode);
    void UnCombineResult();

    void GetAllChipBin(TArrBinChipF& out) const;
    // Rewrites every record; the header counts are recomputed from the records (total is
    // kept for the callers' sake and not needed).
    int SetAllChipBin(const TArrBinChipF& chips, int total);
    void SetChipStr(std::int64_t i, const std::string& text);
    // Overwrites record i (0 .. LineCount - 1); the header counts stay as they are.
    void SetChip(std::int64_t i, const TBinChipF& chip);
    std::string GetChipCodeByResult() const;
    bool RandSort();

    // --- bet files
    int LoadFromBinFile(const std::string& file);
    int SaveToBinFile(const std::string& file);
    int SaveToTxtFile(const std::string& file);
    int LoadFromTxtFile(const std::string& file);
    int LoadFromMediaFile(const std::string& file);
    static void LoadMChipFromFile(const std::string& file, TArrMediaChip& out);
    static void LoadMChipFromMdc(const std::string& file, TArrMediaChip& out);
    static void LoadMChipFromZsm(const std::string& file, TArrMediaChip& out);

    // Injected services: shuffle source of RandSort, clock of the report, and how often a long
    // pass lets the GUI run (milliseconds; 0 = at every check).
    void SetRandom(IRandom* random) { random_ = random; }
    void SetClock(IClock* clock) { clock_ = clock; }
    void SetPumpInterval(int ms) { pump_ms_ = ms; }

private:
    // Replaces the whole store by these records (file replaced in one step).
    void ReplaceContent(const std::uint64_t* words, std::size_t n);
    void ReadWords(std::vector<std::uint64_t>& words) const;

    IRandom* random_ = nullptr;
    IClock* clock_ = nullptr;
    int pump_ms_ = 40;
};

// Orders records by bet count, stably: mode 1 ascending, 2 descending, others unchanged.
// Returns the largest bet count (0 for none).
int SortResultByChipCount(TArrBinChipF& chips, int mode);

// The order of the text sort as one integer per record: front numbers compared as ascending
// sequences, then back numbers, an empty part first.
std::uint64_t ChipTextOrderKey(std::uint64_t word);
std::uint64_t ChipFromTextOrderKey(std::uint64_t key);

} // namespace numsieve
