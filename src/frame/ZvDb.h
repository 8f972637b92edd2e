#pragma once
// The program's own stores, shipped with it in the program folder: the program store
// ("zv.cfg", view "sys": pictures) and the covering-design store ("zv.m.cfg", view "matrix").
// A missing store is not created; it answers every read with the default.
#include <memory>
#include <mutex>
#include <string>

namespace numsieve {

class TDbIni;
class TDBIniFile;

class TZvDB {
public:
    // Opens the program store (raises EFileError when it is there but cannot be opened).
    TZvDB();
    ~TZvDB();
    // The program store's view "sys".
    TDBIniFile& GetSys();
    // The covering-design text of section/ident (Base64 of zlib data in the store); false when
    // none is stored. Opens the store on first use. Raises EFileError or EConvertError when the
    // store or the value is damaged.
    bool Matrix(const std::string& section, const std::string& ident, std::string& text);

private:
    std::mutex mutex_;
    std::unique_ptr<TDbIni> sys_;
    std::unique_ptr<TDBIniFile> sysIni_;
    std::unique_ptr<TDbIni> matrix_;
    std::unique_ptr<TDBIniFile> matrixIni_;
};

// The one instance, made on first use (or by InitZvUtils) and freed by FreeZvDB.
TZvDB& ZvDB();
void FreeZvDB();

} // namespace numsieve
