/*
 * Creates and removes a folder per test, reads and writes whole files as raw bytes, and builds
 * data paths from folders fixed at build time.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace numsieve::test {

TTempDir::TTempDir() {
    // mkdtemp replaces the trailing X characters in place, so the template has to be a writable
    // string.
    std::string templ = (std::filesystem::temp_directory_path() / "numsieve-test-XXXXXX").string();
    if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
}

TTempDir::~TTempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteAll(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Fixture(const std::string& name) { return std::string(NUMSIEVE_FIXTURES) + "/" + name; }

std::string SharedDrawHistory() {
    std::string p = std::string(NUMSIEVE_SHARED_DATA) + "/dlt_history.csv";
    std::ifstream in(p);
    return in.good() ? p : std::string();
}

} // namespace numsieve::test
