#include "frame/GenId.h"
#include "frame/Progress.h"
#include "frame/ZvFunc.h"
#include "support/Fakes.h"

#include <ctime>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace numsieve {
namespace {

std::uint32_t Hex(const std::string& s) {
    return static_cast<std::uint32_t>(std::stoul(s, nullptr, 16));
}

TEST(GenId, GroupByGroup) {
    std::time_t before = std::time(nullptr);
    std::string a = GenId();
    std::string b = GenId();
    ASSERT_EQ(a.size(), 24u);
    for (char c : a) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << a;

    std::tm local{};
    localtime_r(&before, &local);
    const long long localSeconds = before + local.tm_gmtoff;
    EXPECT_NEAR(static_cast<double>(Hex(a.substr(0, 8))), static_cast<double>(localSeconds), 2);
    EXPECT_EQ(Hex(a.substr(8, 6)), MachinePart());
    EXPECT_EQ(Hex(a.substr(14, 4)), static_cast<std::uint32_t>(::syscall(SYS_gettid)) & 0xFFFF);
    EXPECT_EQ((Hex(b.substr(18, 6)) - Hex(a.substr(18, 6))) & 0xFFFFFF, 1u);
    if (a.substr(0, 8) == b.substr(0, 8)) { // same second: only the counter differs
        EXPECT_EQ(a.substr(0, 18), b.substr(0, 18));
    }
}

TEST(GenId, MachinePartSources) {
    EXPECT_EQ(MachinePartFromName("AB"), ((65793u * 36 + 10) * 36 + 11) % (1u << 24));
    EXPECT_EQ(MachinePartFromName("AB"), 1382019u);
    EXPECT_EQ(MachinePartFromName("a-b"), MachinePartFromName("AB")); // case-free, "-" skipped
    EXPECT_EQ(MachinePartFromGuid("3F2A9C10-0000-0000-0000-000000000000"), 0x3F2A9C);
    EXPECT_EQ(MachinePartFromGuid("3f2a9"), -1);
    EXPECT_EQ(MachinePartFromGuid("3g2a9c"), -1);
}

TEST(GenId, Sha1AndGuid) {
    EXPECT_EQ(Sha1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Sha1(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    std::string g = NewGuid();
    ASSERT_EQ(g.size(), 38u);
    EXPECT_EQ(g.front(), '{');
    EXPECT_EQ(g.back(), '}');
    for (int dash : {9, 14, 19, 24}) EXPECT_EQ(g[dash], '-');
    EXPECT_NE(NewGuid(), g);
}

TEST(GenId, BatchFileNameFromSchemeLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"--- ---a.flt", "a.flt"},
        {"  user/b.flt --- ---  ", "user/b.flt"},
        {"--- ------ ---c--- ---.flt", "c.flt"},
        {"plain.flt", "plain.flt"},
        {"--- --", "--- --"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(GetBatFltFileName(in), out) << in;
}

TEST(Progress, CancelFlagAndFactory) {
    test::TCancelAtProgress p(3);
    p.SetMax(5);
    p.SetPosition(0, false);
    EXPECT_FALSE(ProgressCanceled());
    for (int i = 1; i <= 5 && !ProgressCanceled(); ++i) p.SetPosition(i, false);
    EXPECT_TRUE(ProgressCanceled());
    EXPECT_EQ(p.positions, (std::vector<long long>{0, 1, 2, 3}));
    // The next pass starts at 0 and runs.
    TNullProgress next;
    next.SetPosition(0, false);
    EXPECT_FALSE(ProgressCanceled());

    EXPECT_TRUE(std::dynamic_pointer_cast<TNullProgress>(NewfrmProgress()));
    SetProgressFactory(
        []() -> IProgressPtr { return std::make_shared<test::TCancelAtProgress>(); });
    EXPECT_TRUE(std::dynamic_pointer_cast<test::TCancelAtProgress>(NewfrmProgress()));
    SetProgressFactory(nullptr);
}

} // namespace
} // namespace numsieve
