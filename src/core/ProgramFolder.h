#pragma once
// The folder numsieve keeps its own files in (settings, data/, user/, Com/Flt/ ...).
#include <string>

namespace numsieve::ProgramFolder {

// Resolves the folder: --home DIR on the command line, else NUMSIEVE_HOME, else the
// executable's folder when it is writable, else $XDG_DATA_HOME/numsieve (seeded with the
// read-only data/ next to the executable). Creates the folder when missing. Removes the
// --home option from argv.
void Init(int& argc, char** argv);

// Sets the folder directly (tests).
void Set(const std::string& folder);

// The folder with a trailing "/". Before Init/Set: the current folder.
const std::string& Get();

// The folder of the running executable, with a trailing "/".
std::string ExecutableDir();

} // namespace numsieve::ProgramFolder
