#include "frame/DbIni.h"
#include "core/Errors.h"
#include "core/ProgramFolder.h"
#include "core/SqliteDb.h"
#include "frame/IniUtils.h"
#include "frame/ZvDb.h"
#include "frame/ZvZlib.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace numsieve {
namespace {

using test::ReadAll;
using test::TTempDir;

// The rows of the store file, read with the store's password.
struct TRow {
    std::int64_t id;
    std::int64_t time;
    std::string value;
};
std::vector<TRow> Rows(const std::string& file) {
    TSqliteOptions o;
    o.key = StorePassword(StoreKey());
    o.cipherPageSize = 4096;
    TSqliteDb db(file, TSqliteOpen::ReadOnly, o);
    TSqliteStmt q = db.Prepare("SELECT ID, Time, Value FROM Ini ORDER BY ID");
    std::vector<TRow> rows;
    while (q.Step()) rows.push_back({q.Int64("ID"), q.Int64("Time"), q.Text("Value")});
    return rows;
}

TEST(DbIni, StoreIsEncryptedWithTheKey) {
    TTempDir dir;
    const std::string f = dir.File("user");
    {
        TDbIni store(f);
        EXPECT_EQ(store.FileName(), f + ".v1");
        store.CreateIniFile("user")->WriteString("sys", "id", "secret-value-1234");
    }
    EXPECT_EQ(StorePassword(StoreKey()).size(), 30u);
    EXPECT_EQ(ReadAll(f + ".v1").find("secret-value-1234"), std::string::npos);
    EXPECT_EQ(ReadAll(f + ".v1").find("SQLite format"), std::string::npos);
    EXPECT_THROW(TSqliteDb(f + ".v1", TSqliteOpen::ReadOnly), EFileError) << "plain SQLite";
    try {
        TDbIni wrong(f, TDbIni::TIfMissing::Create, "another key of thirty-eight characters");
        FAIL() << "a wrong key opened the store";
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()).find("thirty-eight"), std::string::npos);
    }
    EXPECT_EQ(Rows(f + ".v1").size(), 1u);
}

TEST(DbIni, ValuesRoundTrip) {
    TTempDir dir;
    TDbIni store(dir.File("s"));
    auto ini = store.CreateIniFile("/some/folder/user");
    EXPECT_EQ(ini->Name(), "user");
    struct Case {
        const char* name;
        std::string section, ident, value;
    };
    const Case cases[] = {
        {"Chinese", "过滤插件", "区间锁定", "超级大乐透 01 02"},
        {"quotes", "it's \"q\"", "a'b\"c", "x'); DROP TABLE Ini; --"},
        {"empty value", "s", "empty", ""},
        {"line breaks", "s", "multi", "a\r\nb\nc"},
        {"long", "s", "long", std::string(100000, 'z')},
    };
    for (const Case& c : cases) ini->WriteString(c.section, c.ident, c.value);
    for (const Case& c : cases) {
        EXPECT_EQ(ini->ReadString(c.section, c.ident, "dflt"), c.value) << c.name;
        std::vector<std::string> idents;
        ini->ReadSection(c.section, idents);
        EXPECT_NE(std::find(idents.begin(), idents.end(), c.ident), idents.end()) << c.name;
    }
    ini->DeleteKey("it's \"q\"", "a'b\"c");
    EXPECT_EQ(ini->ReadString("it's \"q\"", "a'b\"c", "gone"), "gone");
    EXPECT_TRUE(fs::exists(dir.File("s.v1")));
    ini->EraseSection("过滤插件");
    EXPECT_EQ(ini->ReadString("过滤插件", "区间锁定", "gone"), "gone");
    ini->EraseSection("nothing here");
    ini->DeleteKey("nothing", "here");

    ini->WriteInteger("n", "i", -42);
    ini->WriteInt64("n", "big", 1LL << 40);
    ini->WriteBool("n", "b", true);
    ini->WriteString("n", "hex", "$1F");
    ini->WriteString("n", "bad", "12a");
    EXPECT_EQ(ini->ReadInteger("n", "i", 0), -42);
    EXPECT_EQ(ini->ReadInt64("n", "big", 0), 1LL << 40);
    EXPECT_EQ(ini->ReadInteger("n", "big", 7), 7) << "out of range";
    EXPECT_TRUE(ini->ReadBool("n", "b", false));
    EXPECT_EQ(ini->ReadInteger("n", "hex", 0), 31);
    EXPECT_EQ(ini->ReadInteger("n", "bad", 5), 5);
    EXPECT_TRUE(ini->ReadBool("n", "i", false)) << "any non-zero number is true";
}

TEST(DbIni, ViewsAreIsolatedAndListsInRowOrder) {
    TTempDir dir;
    TDbIni store(dir.File("s"));
    auto a = store.CreateIniFile("a");
    auto b = store.CreateIniFile("b");
    a->WriteString("sec", "k", "from a");
    b->WriteString("sec", "k", "from b");
    a->WriteString("z", "k2", "2");
    a->WriteString("sec", "k3", "3");
    EXPECT_EQ(a->ReadString("sec", "k", ""), "from a");
    EXPECT_EQ(b->ReadString("sec", "k", ""), "from b");
    b->EraseSection("sec");
    EXPECT_EQ(a->ReadString("sec", "k", ""), "from a");

    std::vector<std::string> lines{"kept"};
    a->ReadSectionValues("sec", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"kept", "k=from a", "k3=3"}));
    std::vector<std::string> sections;
    a->ReadSections(sections);
    EXPECT_EQ(sections, (std::vector<std::string>{"sec", "z"}));
    sections.clear();
    b->ReadSections(sections);
    EXPECT_TRUE(sections.empty());
}

TEST(DbIni, EqualWriteChangesNothing) {
    TTempDir dir;
    TDbIni store(dir.File("s"));
    auto ini = store.CreateIniFile("v");
    ini->WriteString("s", "k", "1");
    auto first = Rows(dir.File("s.v1"));
    ini->WriteString("s", "k", "1");
    auto second = Rows(dir.File("s.v1"));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].id, first[0].id);
    EXPECT_EQ(second[0].time, first[0].time);
    ini->WriteString("s", "k", "2");
    auto third = Rows(dir.File("s.v1"));
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0].id, first[0].id) << "an update keeps the row";
    EXPECT_EQ(third[0].value, "2");
}

TEST(DbIni, WhichFileIsOpened) {
    TTempDir dir;
    const std::string f = dir.File("zv.cfg");
    EXPECT_EQ(TDbIni::GetNewDbFile(f), f + ".v1") << "neither: F.v1 is made";
    { TDbIni(f).CreateIniFile("x")->WriteString("s", "k", "in F"); }
    fs::rename(f + ".v1", f);
    EXPECT_EQ(TDbIni::GetNewDbFile(f), f) << "only F";
    EXPECT_EQ(TDbIni(f).CreateIniFile("x")->ReadString("s", "k", ""), "in F");

    { TDbIni(f + ".v1.tmp").CreateIniFile("x")->WriteString("s", "k", "in F.v1"); }
    fs::rename(f + ".v1.tmp.v1", f + ".v1");
    const std::string before = ReadAll(f);
    TDbIni both(f);
    EXPECT_EQ(both.FileName(), f + ".v1");
    EXPECT_EQ(both.CreateIniFile("x")->ReadString("s", "k", ""), "in F.v1");
    both.CreateIniFile("x")->WriteString("s", "k2", "new");
    EXPECT_EQ(ReadAll(f), before) << "F is left untouched";

    const std::string prt = dir.File("ZvPrt.cfg");
    test::WriteAll(prt, "x");
    EXPECT_EQ(TDbIni::GetNewDbFile(prt), prt + ".v1");
}

TEST(DbIni, MissingShippedStoreAnswersDefaults) {
    TTempDir dir;
    ProgramFolder::Set(dir.Path().string());
    TDbIni absent(dir.File("zv.cfg"), TDbIni::TIfMissing::Absent);
    EXPECT_FALSE(absent.Available());
    auto ini = absent.CreateIniFile("sys");
    EXPECT_EQ(ini->ReadString("image", "splash.jpg", "d"), "d");
    std::vector<std::string> list;
    ini->ReadSections(list);
    EXPECT_TRUE(list.empty());
    EXPECT_THROW(ini->WriteString("image", "a", "b"), EFileError);

    TZvDB zv;
    EXPECT_EQ(zv.GetSys().ReadString("image", "splash.jpg", "none"), "none");
    std::string text = "old";
    EXPECT_FALSE(zv.Matrix("S5", "C6S5E5", text));
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(fs::is_empty(dir.Path())) << "no store file is created";
}

TEST(DbIni, CompressedTextsAndPictures) {
    TTempDir dir;
    ProgramFolder::Set(dir.Path().string());
    const std::string design = "01 02 03 04 05\n01 02 03 06 07\n中文";
    {
        TDbIni builder(dir.File("zv.m.cfg"));
        WriteIniZlibString(*builder.CreateIniFile("matrix"), "S5", "C7S5E4", design);
    }
    TZvDB zv;
    std::string text;
    ASSERT_TRUE(zv.Matrix("S5", "C7S5E4", text));
    EXPECT_EQ(text, design);
    EXPECT_FALSE(zv.Matrix("S5", "C8S5E4", text));

    TDbIni store(dir.File("s"));
    auto ini = store.CreateIniFile("v");
    ini->WriteString("z", "broken", "not base64 !!");
    EXPECT_THROW(ReadIniZlibString(*ini, "z", "broken"), EConvertError);
    ini->WriteString("z", "notzlib", Base64Encode("plain bytes"));
    EXPECT_THROW(ReadIniZlibString(*ini, "z", "notzlib"), EConvertError);
    std::string cut = ZlibEnc(std::string(1000, 'a'));
    ini->WriteString("z", "cut", Base64Encode(cut.substr(0, cut.size() / 2)));
    EXPECT_THROW(ReadIniZlibString(*ini, "z", "cut"), EConvertError);

    std::string jpeg = "\xFF\xD8\xFF\xE0";
    for (int i = 0; i < 300; ++i) jpeg += static_cast<char>(i * 7);
    jpeg += "\xFF\xD9";
    SavePictureStream(*ini, "image", "wx.jpg", jpeg);
    const std::string stored = ini->ReadString("image", "wx.jpg", "");
    EXPECT_EQ(stored.substr(76, 2), "\r\n") << "MIME lines of 76 characters";
    std::string back;
    ASSERT_TRUE(LoadPicture(*ini, "image", "wx.jpg", back));
    EXPECT_EQ(back, jpeg);
    EXPECT_FALSE(LoadPicture(*ini, "image", "none.jpg", back));
    EXPECT_THROW(SavePictureStream(*ini, "image", "png", "\x89PNG\r\n"), EConvertError);
    ini->WriteString("image", "png", Base64Encode("\x89PNG\r\n\x1a\n"));
    EXPECT_THROW(LoadPicture(*ini, "image", "png", back), EConvertError);
    EXPECT_FALSE(ReadPicture(*ini, "image", "png", back));
    EXPECT_FALSE(ReadPicture(*ini, "z", "broken", back));
}

TEST(DbIni, Base64Rules) {
    const std::pair<std::string, std::string> cases[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {std::string("\xFF\xFE\x00", 3), "//4A"}};
    for (const auto& [plain, b64] : cases) {
        EXPECT_EQ(Base64Encode(plain), b64);
        EXPECT_EQ(Base64ToStream(b64), plain);
    }
    EXPECT_EQ(Base64ToStream("Zm9v\r\nYmFy"), "foobar");
    EXPECT_EQ(Base64ToStream("Zm9"), "fo") << "padding may be left out";
    EXPECT_THROW(Base64ToStream("Zm9vZ"), EConvertError);
    EXPECT_THROW(Base64ToStream("Zm9v!"), EConvertError);
    EXPECT_THROW(Base64ToStream("Zg==Zg=="), EConvertError);
}

TEST(DbIni, TwoThreadsAndTwoProcessesWriteAtOnce) {
    TTempDir dir;
    const std::string f = dir.File("user");
    constexpr int kPerWriter = 100;
    {
        TDbIni store(f);
        auto write = [&](const std::string& who) {
            auto ini = store.CreateIniFile("user");
            for (int i = 0; i < kPerWriter; ++i)
                ini->WriteString("since", who + std::to_string(i), std::to_string(i));
        };
        std::thread t1(write, "t1-"), t2(write, "t2-");
        t1.join();
        t2.join();
    }
    pid_t kids[2];
    for (int k = 0; k < 2; ++k) {
        kids[k] = ::fork();
        if (kids[k] == 0) {
            int rc = 0;
            try {
                TDbIni store(f);
                auto ini = store.CreateIniFile("user");
                const std::string prefix = std::to_string(k) + "-";
                for (int i = 0; i < kPerWriter; ++i)
                    ini->WriteString("ad", prefix + std::to_string(i), "x");
            } catch (...) {
                rc = 1;
            }
            std::_Exit(rc);
        }
    }
    for (pid_t kid : kids) {
        int status = -1;
        ::waitpid(kid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TDbIni store(f);
    auto ini = store.CreateIniFile("user");
    std::vector<std::string> since, ad;
    ini->ReadSection("since", since);
    ini->ReadSection("ad", ad);
    EXPECT_EQ(since.size(), 2u * kPerWriter);
    EXPECT_EQ(ad.size(), 2u * kPerWriter);
}

} // namespace
} // namespace numsieve
