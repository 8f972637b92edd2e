#pragma once
// A fresh folder for one test, removed afterwards.
#include <filesystem>
#include <string>

namespace numsieve::test {

class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    // Path of a file inside the folder, as a string.
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Reads a whole file as bytes; empty when missing.
std::string ReadAll(const std::string& file);
void WriteAll(const std::string& file, const std::string& bytes);

// The path of a fixture under tests/fixtures.
std::string Fixture(const std::string& name);

// The shared draw history file, or empty when it is not present.
std::string SharedDrawHistory();

} // namespace numsieve::test
