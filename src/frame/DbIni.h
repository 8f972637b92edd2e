#pragma once
// Encrypted key/value stores: one SQLCipher file with the table Ini of (Name, Section, Ident,
// Value) rows, and INI views on one Name of it. The store password is derived from the store
// key, a setting whose default the program carries; it is never logged or shown.
#include "frame/CustomIniFile.h"

#include <memory>
#include <mutex>
#include <string>

namespace numsieve {

class TSqliteDb;
class TDBIniFile;

// The setting that holds the store key (section SYSTEM of the settings file).
inline constexpr const char* kStoreKeySection = "SYSTEM";
inline constexpr const char* kStoreKeyIdent = "StoreKey";

// The store key in force: the setting, else the built-in default.
std::string StoreKey();
// The first 30 hex digits of the SHA-1 of the key.
std::string StorePassword(const std::string& key);

class TDbIni {
public:
    enum class TIfMissing {
        Create, // a store the program keeps: made empty when missing
        Absent  // a store that ships with the program: opened read-only, never created
    };
    // Opens the store file decided by GetNewDbFile(file). Raises EFileError when the file
    // cannot be opened (a wrong key included). With Absent and no file, the store answers
    // every read with the default and refuses writes.
    explicit TDbIni(const std::string& file, TIfMissing ifMissing = TIfMissing::Create,
                    const std::string& key = StoreKey());
    ~TDbIni();
    TDbIni(const TDbIni&) = delete;
    TDbIni& operator=(const TDbIni&) = delete;

    // A new view on this store; its name is `name` without a folder. The store must outlive
    // the view.
    std::unique_ptr<TDBIniFile> CreateIniFile(const std::string& name);

    // The file opened ("" when an absent store was not found).
    const std::string& FileName() const { return opened_; }
    bool Available() const { return db_ != nullptr; }

    // The file to open for F: F.v1 for "zvprt.cfg" or when F.v1 exists; F itself when only F
    // exists; else F.v1 (to be created).
    static std::string GetNewDbFile(const std::string& file);

private:
    friend class TDBIniFile;
    void Open(const std::string& file, bool create, const std::string& key);

    std::mutex mutex_; // one statement at a time on the connection, from any thread
    std::unique_ptr<TSqliteDb> db_;
    std::string opened_;
};

class TDBIniFile : public TCustomIniFile {
public:
    TDBIniFile(TDbIni& store, std::string name) : store_(store), name_(std::move(name)) {}

    std::string ReadString(const std::string& section, const std::string& ident,
                           const std::string& def) override;
    // An equal value writes nothing; a new row gets the insert time.
    void WriteString(const std::string& section, const std::string& ident,
                     const std::string& value) override;
    void ReadSection(const std::string& section, std::vector<std::string>& idents) override;
    void ReadSections(std::vector<std::string>& sections) override;
    void ReadSectionValues(const std::string& section, std::vector<std::string>& lines) override;
    void EraseSection(const std::string& section) override;
    void DeleteKey(const std::string& section, const std::string& ident) override;
    // Every write is immediate.
    void UpdateFile() override {}

    const std::string& Name() const { return name_; }

private:
    TSqliteDb& Writable();
    TDbIni& store_;
    std::string name_;
};

} // namespace numsieve
