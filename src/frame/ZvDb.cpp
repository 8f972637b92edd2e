/*
 * Opens the two read-only-by-default stores on demand and hands out their views through a single
 * shared TZvDB. One mutex guards the instance pointer, another the lazily made members. References
 * taken from ZvDB end with FreeZvDB, so users must be done before it is called.
 */
#include "frame/ZvDb.h"

#include "core/ShareFunc.h"
#include "frame/DbIni.h"
#include "frame/ZvZlib.h"

namespace numsieve {
namespace {
std::mutex g_mutex;
std::unique_ptr<TZvDB> g_zvdb;
} // namespace

TZvDB::TZvDB()
    : sys_(std::make_unique<TDbIni>(TShareFunc::GetAbsolutePath("zv.cfg"),
                                    TDbIni::TIfMissing::Absent)) {}

// Defined here, where TDbIni and TDBIniFile are complete types, as unique_ptr needs to delete
// them.
TZvDB::~TZvDB() = default;

TDBIniFile& TZvDB::GetSys() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!sysIni_) sysIni_ = sys_->CreateIniFile("sys");
    return *sysIni_;
}

bool TZvDB::Matrix(const std::string& section, const std::string& ident, std::string& text) {
    TDBIniFile* ini;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!matrix_) {
            matrix_ = std::make_unique<TDbIni>(TShareFunc::GetAbsolutePath("zv.m.cfg"),
                                               TDbIni::TIfMissing::Absent);
            matrixIni_ = matrix_->CreateIniFile("matrix");
        }
        // The view is not replaced once made, so the pointer stays valid after the lock goes and
        // the read below runs without holding up GetSys.
        ini = matrixIni_.get();
    }
    text = ReadIniZlibString(*ini, section, ident);
    return !text.empty();
}

TZvDB& ZvDB() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_zvdb) g_zvdb = std::make_unique<TZvDB>();
    return *g_zvdb;
}

void FreeZvDB() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_zvdb.reset();
}

} // namespace numsieve
