#pragma once
// Whole-file replacement that a crash cannot tear: the bytes go to a new file in the same
// folder, are flushed to disk, and only then take the old file's name.
#include <functional>
#include <string>
#include <string_view>

namespace numsieve::AtomicFile {

// Replaces (or creates) the file with exactly these bytes. A symbolic link is followed, so the
// file it points at is replaced. The old file keeps its permissions. Raises EFileError when any
// step fails; the old file is then unchanged and no temporary file is left behind.
void Write(const std::string& file, std::string_view bytes);

// For writers that write a file by name (a settings-style file built key by key): the writer
// fills a fresh file beside `file`, which then takes the old file's name. False, with no
// temporary file left, when the writer returns false or the rename fails; an error the writer
// raises goes on to the caller, also with no temporary file left.
bool ReplaceVia(const std::string& file, const std::function<bool(const std::string& temp)>& writer);

} // namespace numsieve::AtomicFile
