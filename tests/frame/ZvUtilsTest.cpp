/*
 * Checks the program's start-up and system helpers against real files and processes: data folder
 * and ids, stored pictures, ticket hand-over, address building, date formats and version text. The
 * fixture points XDG_DATA_HOME and the program folder at temporary directories. The helpers keep
 * process-wide state, so TearDown has to undo it before the next test. Tests that use the user ini
 * call InitAppPath first, since that call sets it up. Started programs are observed through a file
 * their script writes, which the test polls for.
 */
#include "frame/ZvUtils.h"
#include "core/AppState.h"
#include "core/ExtIniFile.h"
#include "core/ProgramFolder.h"
#include "frame/DbIni.h"
#include "frame/IniUtils.h"
#include "frame/ZvFunc.h"
#include "frame/ZvPrtId.h"
#include "frame/ZvSysUtils.h"
#include "frame/ZvTempFile.h"
#include "frame/ZvZlib.h"
#include "support/TempDir.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

namespace numsieve {
namespace {

using test::ReadAll;
using test::WriteAll;

// A private data home and program folder per test.
class ZvUtils : public ::testing::Test {
protected:
    test::TTempDir home, program;
    void SetUp() override {
        ::setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
        // Ticket programs are named relative to this folder: the ini holds just "ticket.sh", while
        // Script() writes the file here.
        ProgramFolder::Set(program.Path().string());
    }
    void TearDown() override {
        FinalizeZvUtils();
        // This ini is global. Left in place, its ticket program and web host would break later
        // checks that expect neither to be set.
        App().SysIniFile.reset();
        ::unsetenv("XDG_DATA_HOME");
    }
    // Waits for a file a started program writes.
    static std::string WaitFor(const std::string& file) {
        // Polls for at most 200 times 10 ms, about two seconds, so a program that does not start
        // fails the comparison instead of hanging the test.
        for (int i = 0; i < 200 && !fs::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The shell creates the output file before the commands inside the braces write to it, so
        // existence alone does not mean the text is there.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return ReadAll(file);
    }
    // An executable script that writes its folder and arguments to out.
    std::string Script(const std::string& name, const std::string& out) {
        // The braces put pwd and the loop under one redirect. Brackets around an argument show
        // where it begins and ends: "a b" passed whole gives one line "[a b]", passed split it
        // would give two.
        std::string file = program.File(name);
        WriteAll(file,
                 "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > '" + out + "'\n");
        ::chmod(file.c_str(), 0755);
        return file;
    }
};

TEST_F(ZvUtils, InitAppPathMakesTheDataFolderAndTheIds) {
    InitAppPath("numsieve");
    const std::string data = home.Path().string() + "/zv/numsieve/";
    EXPECT_EQ(AppDataPath(), data);
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_TRUE(fs::exists(data + "user.v1"));
    EXPECT_EQ(GetAppPathFile("x.txt"), data + "x.txt");
    ASSERT_NE(UserIni(), nullptr);

    // No user id stored: the client id stands in.
    const std::string client = GetClientID();
    // 36 is the length of a GUID in text form: 32 hexadecimal digits and four hyphens. The loop
    // also insists on lower case.
    ASSERT_EQ(client.size(), 36u);
    for (char c : client) EXPECT_TRUE(c == '-' || (std::isxdigit(c) && !std::isupper(c))) << client;
    EXPECT_EQ(UserID(), client);
    EXPECT_TRUE(fs::exists(ClientStoreFile() + ".v1"));

    // The client id outlives the cache; a stored ClientID wins.
    ClearClientID();
    // With the cache emptied, the same id can only come from the client store on disk.
    EXPECT_EQ(GetClientID(), client);
    {
        // The block destroys this TDbIni before GetClientID reads the store again.
        TDbIni store(ClientStoreFile());
        store.CreateIniFile("zvprt")->WriteString("sys", "ClientID", "fixed-client");
    }
    EXPECT_EQ(GetClientID(), client) << "cached";
    ClearClientID();
    EXPECT_EQ(GetClientID(), "fixed-client");

    // A stored sys/id takes precedence over the client id. readUserID has to run after the write
    // for UserID() to give the new value.
    UserIni()->WriteString("sys", "id", "stored-user");
    readUserID();
    EXPECT_EQ(UserID(), "stored-user");

    const TLogEntry* log = FindLog("error");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->FileName, data + "error.log");
    EXPECT_EQ(log->Separator, " | ");
    EXPECT_EQ((std::array<int, 3>{log->Levels, log->Reserved, log->MaxKb}),
              (std::array<int, 3>{127, 0, 10000}));
    // Registering an existing name again changes the file name but keeps the old separator: "-" is
    // passed and " | " remains.
    RegisterLog("error", "/x/other.log", "-", 1, 2, 3);
    EXPECT_EQ(FindLog("error")->FileName, "/x/other.log");
    EXPECT_EQ(FindLog("error")->Separator, " | ");
    EXPECT_NE(FindLog("info"), nullptr);
    EXPECT_NE(FindLog("stack"), nullptr);

    std::string t = GetAppPathTempFile("a.tmp");
    EXPECT_EQ(t.rfind(data + "~", 0), 0u);
    // Beyond the folder the name has 31 characters: the "~", 24 generated ones, one more, and the
    // five of "a.tmp".
    EXPECT_EQ(t.size(), data.size() + 1 + 24 + 1 + 5);
    auto files = TZvTempFileList::Instance().Files();
    EXPECT_NE(std::find(files.begin(), files.end(), t), files.end());
}

TEST_F(ZvUtils, UserIdIsMadeWhenNoClientIdCanBeHad) {
    InitAppPath("numsieve");
    // A cached id would be returned without the blocked store being touched.
    ClearClientID();
    // A data home that is a file: the client store cannot be opened, and the error is swallowed.
    WriteAll(home.File("blocked"), "");
    ::setenv("XDG_DATA_HOME", home.File("blocked").c_str(), 1);
    EXPECT_EQ(GetClientID(), "");
    // Now neither a stored id nor a client id exists, so readUserID has to make one and save it.
    // The user ini still works because InitAppPath ran before the data home was redirected.
    UserIni()->DeleteKey("sys", "id");
    readUserID();
    const std::string made = UserID();
    ASSERT_EQ(made.size(), 40u) << "the SHA-1 of a new GUID";
    EXPECT_EQ(UserIni()->ReadString("sys", "id", ""), made);
    // A second read must find the saved id instead of making another.
    readUserID();
    EXPECT_EQ(UserID(), made);
}

TEST_F(ZvUtils, StoresWithUserPicture) {
    InitAppPath("numsieve");
    // The leading bytes are not valid UTF-8, so the picture survives only if it is stored and read
    // back byte for byte.
    std::string jpeg = "\xFF\xD8\xFF\xE0 picture";
    SavePictureStream(*UserIni(), "image", "wx.jpg", jpeg);
    std::string back;
    EXPECT_TRUE(LoadCfgPicture("wx.jpg", back));
    EXPECT_EQ(back, jpeg);
    EXPECT_FALSE(LoadCfgPicture("none.jpg", back));
}

TEST_F(ZvUtils, TicketHandOver) {
    // The ids need a table, not a sum: 51 gives 220051, but 52 gives 210053. Games without an
    // entry, such as 23529 and 0, give 0.
    const std::pair<int, int> ids[] = {{11, 130011}, {19, 130019}, {33, 110033}, {51, 220051},
                                       {52, 210053}, {23529, 0},   {0, 0}};
    for (auto [game, expected] : ids) EXPECT_EQ(GetPrintLotID(game), expected) << game;

    EXPECT_EQ(PrintFileToMachine(130011, "/a b.txt"), -1) << "no program set";
    App().SysIniFile = std::make_unique<TExtIniFile>(program.File("numsieve.ini"));
    App().SysIniFile->WriteString("SYSTEM", kTicketProgramIdent, "soft/none");
    EXPECT_EQ(PrintFileToMachine(130011, "/a b.txt"), -1) << "program missing";

    const std::string out = home.File("args.txt");
    Script("ticket.sh", out);
    App().SysIniFile->WriteString("SYSTEM", kTicketProgramIdent, "ticket.sh");
    EXPECT_EQ(PrintFileToMachine(130011, "/my bets/a b.txt"), 0);
    const std::string folder = fs::canonical(program.Path()).string();
    // The lot id arrives as first argument and the file as second, with blanks turned into "|".
    // The first line shows that the program is started in its own folder; canonical() resolves
    // links so the text matches what pwd prints.
    EXPECT_EQ(WaitFor(out), folder + "\n[130011]\n[/my|bets/a|b.txt]\n");
}

TEST_F(ZvUtils, RunExeTakesAnArgumentListWithoutAShell) {
    const std::string out = home.File("run.txt");
    std::string exe = Script("run.sh", out);
    // A shell would split, expand or end the command at these characters. The script must receive
    // three arguments with the text unchanged.
    EXPECT_TRUE(RunExe(exe, {"a b", "$(echo no)", "'q'; rm -rf x"}));
    const std::string folder = fs::canonical(program.Path()).string();
    EXPECT_EQ(WaitFor(out), folder + "\n[a b]\n[$(echo no)]\n['q'; rm -rf x]\n");
    EXPECT_FALSE(RunExe(program.File("missing"), {}));
    EXPECT_FALSE(RunExe("", {}));
}

TEST_F(ZvUtils, FaqAddress) {
    // The host ends in a slash here and has none further down, yet both must give the same prefix
    // with a single slash.
    const std::string url =
        BuildFaqUrl("https://m.example.org/", "cid", "中", "numsieve", "2024-03-05 9:07:03");
    const std::string prefix = "https://m.example.org/faq/api/v1/me/q?uid=";
    ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
    std::string enc = url.substr(prefix.size());
    // In a query a plain "+" may be read as a blank, so these Base64 characters have to be
    // percent-encoded.
    EXPECT_EQ(enc.find_first_of("+/="), std::string::npos) << enc;
    std::string b64;
    // Undoes the percent-encoding: "%3D" becomes "=", and i skips the two digits it used.
    for (std::size_t i = 0; i < enc.size(); ++i) {
        if (enc[i] == '%') {
            b64 += static_cast<char>(std::stoi(enc.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            b64 += enc[i];
        }
    }
    EXPECT_EQ(Base64ToStream(b64),
              R"({"u":"cid","m":"\u4e2d","s":"numsieve","t":"2024-03-05 9:07:03"})");

    std::vector<std::string> opened;
    // The hook takes the place of opening a browser. It refers to a local vector, so it is removed
    // before the test ends.
    SetOpenUrlHook([&](const std::string& u) { opened.push_back(u); });
    EXPECT_EQ(OpenFaqUrl(), "") << "no host set";
    App().SysIniFile = std::make_unique<TExtIniFile>(program.File("numsieve.ini"));
    App().SysIniFile->WriteString("SYSTEM", kMobileWebHostIdent, "javascript:alert(1)");
    EXPECT_EQ(OpenFaqUrl(), "") << "only web addresses";
    App().SysIniFile->WriteString("SYSTEM", kMobileWebHostIdent, "https://m.example.org");
    std::string opened1 = OpenFaqUrl();
    EXPECT_EQ(opened1.rfind(prefix, 0), 0u);
    // Exactly one address reached the hook, so the two refused calls opened nothing.
    EXPECT_EQ(opened, std::vector<std::string>{opened1});
    SetOpenUrlHook(nullptr);
}

TEST_F(ZvUtils, DateAndTimeFormats) {
    SetDateTimeFormat();
    EXPECT_EQ(FormatSettings().ShortDateFormat, "yyyy-MM-dd");
    EXPECT_EQ(FormatSettings().LongTimeFormat, "H:mm:ss");
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so this is 5 March 2024, 9:07:03.
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 9;
    t.tm_min = 7;
    t.tm_sec = 3;
    EXPECT_EQ(DateToStr(t), "2024-03-05");
    EXPECT_EQ(TimeToStr(t), "9:07:03");
    EXPECT_EQ(DateTimeToStr(t), "2024-03-05 9:07:03");
    // Capital M is the month and small mm the minutes; a single letter drops the leading zero and
    // a double one keeps it.
    EXPECT_EQ(FormatDateTime("d/M/yy hh:mm tt", t), "5/3/24 09:07 AM");

    // Refused are a 29 February outside a leap year, month 13, slashes as separators, trailing
    // text and empty input.
    const std::pair<const char*, bool> dates[] = {{"2024-02-29", true},   {"2023-02-29", false},
                                                  {"2024-13-01", false},  {"2024/03/05", false},
                                                  {"2024-03-05x", false}, {"", false}};
    for (auto [text, ok] : dates) {
        std::tm d{};
        EXPECT_EQ(StrToDate(text, d), ok) << text;
    }
    std::tm d{};
    ASSERT_TRUE(StrToDate("2024-03-05", d));
    EXPECT_EQ(DateToStr(d), "2024-03-05");

    std::string df, tf;
    GetDateTimeFormat(df, tf);
    EXPECT_FALSE(df.empty());
    EXPECT_FALSE(tf.empty());
}

TEST_F(ZvUtils, FileVersionFromTheBuild) {
    std::string v3 = GetFileVersion("", false);
    std::string v4 = GetFileVersion("", true);
    EXPECT_EQ(std::count(v3.begin(), v3.end(), '.'), 2) << v3;
    EXPECT_EQ(std::count(v4.begin(), v4.end(), '.'), 3) << v4;
    EXPECT_EQ(v4.rfind(v3 + ".", 0), 0u);
    // An empty name stands for the running program, which /proc/self/exe also leads to. Another
    // program's file gives an empty version.
    EXPECT_EQ(GetFileVersion("/proc/self/exe", false), v3);
    EXPECT_EQ(GetFileVersion("/bin/sh", true), "");
}

} // namespace
} // namespace numsieve
