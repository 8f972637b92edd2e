#pragma once
// The contract between the program and a filter plug-in library: the exported entries, the two
// host services handed to a library, and the records that cross. Host and libraries include this
// one header.
//
// - Every entry is an extern "C" function of the default calling convention, bound by name.
// - Texts are zero-terminated UTF-8. A text passed as a parameter stays the caller's. A text an
//   entry returns points into storage of its side and stays valid until the next call of the
//   same entry (or until that side changes the value); the receiver copies it at once.
// - Host and libraries are built by this tree with one compiler and one C++ standard library,
//   so the strings and vectors inside TDebugResult and TBatFltSet may be allocated on one side
//   and replaced or freed on the other.
// - No exception crosses the boundary, in either direction: each side catches its own.
// - The window owner given to FltOpen is the host's main window (a QWidget*) as void*.
#include "core/ChipTypes.h"
#include "filter/Filter.h"
#include "workflow/BatFltSet.h"

#include <cstdint>
#include <type_traits>

// A library marks its entries with this; everything else in it stays hidden.
#define NUMSIEVE_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" {

// --- host services handed to a library
// DllCommCallFunc(code, p1, p2, n): the answer text (see DllCommCall.h for the codes).
using TDllCommCallFunc = const char* (*)(std::int32_t code, const char* p1, const char* p2,
                                         std::int32_t n);
// DllBatFltSet(setting): the batch-filter setting window on the library's record; true when
// the user accepted. The library creates setting->Chips itself.
using TDllBatFltSetFunc = bool (*)(numsieve::TBatFltSet* setting);

// --- current entries (ordinals 1-13 in alphabetical order; a library exports one of the two
// current-bet setters)
using TBatFltCondFunc = void (*)(TDllBatFltSetFunc aide);
using TGetSomeStatVal = const char* (*)(std::int32_t flag, const char* items, const char* cond);
using TSetCommCallFunc = void (*)(TDllCommCallFunc callback);
using TGetAuthor = const char* (*)();
using TGetVersion = const char* (*)();
using TGetFilterName = const char* (*)();
using TSetFilterStr = void (*)(const char* text);
using TGetFilterStr = const char* (*)();
using TFltPrepare = bool (*)();
// The low byte of the answer non-zero: the user accepted the dialog.
using TFltOpen = std::int32_t (*)(void* owner);
using TFltDebug = void (*)(numsieve::TDebugResult* rec, const char* chipText, bool showAll);
// 0 keeps the bet.
using TFltExecute = std::int32_t (*)(const char* chipText);
using TFltSetBChipF = void (*)(const numsieve::TBinChipF* chip);
using TFltSetBChipD = void (*)(const numsieve::TBinChipD* chip);

// --- older entries, bound only when a library has no FltExecute
using TSsqExecute = std::int32_t (*)(const char* chipText);
// The diagnosis as one text.
using TSsqDebug = const char* (*)(const char* chipText, bool showAll);
using TSsqOpen = TFltOpen;
using TSsqPrepare = TFltPrepare;

// The declarations a library's definitions must match (the host never calls these by name).
NUMSIEVE_PLUGIN_EXPORT void BatFltCondFunc(TDllBatFltSetFunc aide);
NUMSIEVE_PLUGIN_EXPORT const char* GetSomeStatVal(std::int32_t flag, const char* items,
                                                  const char* cond);
NUMSIEVE_PLUGIN_EXPORT void SetCommCallFunc(TDllCommCallFunc callback);
NUMSIEVE_PLUGIN_EXPORT const char* GetAuthor();
NUMSIEVE_PLUGIN_EXPORT const char* GetVersion();
NUMSIEVE_PLUGIN_EXPORT const char* GetFilterName();
NUMSIEVE_PLUGIN_EXPORT void SetFilterStr(const char* text);
NUMSIEVE_PLUGIN_EXPORT const char* GetFilterStr();
NUMSIEVE_PLUGIN_EXPORT bool FltPrepare();
NUMSIEVE_PLUGIN_EXPORT std::int32_t FltOpen(void* owner);
NUMSIEVE_PLUGIN_EXPORT void FltDebug(numsieve::TDebugResult* rec, const char* chipText,
                                     bool showAll);
NUMSIEVE_PLUGIN_EXPORT std::int32_t FltExecute(const char* chipText);
NUMSIEVE_PLUGIN_EXPORT void FltSetBChipF(const numsieve::TBinChipF* chip);
NUMSIEVE_PLUGIN_EXPORT void FltSetBChipD(const numsieve::TBinChipD* chip);
NUMSIEVE_PLUGIN_EXPORT std::int32_t SsqExecute(const char* chipText);
NUMSIEVE_PLUGIN_EXPORT const char* SsqDebug(const char* chipText, bool showAll);
NUMSIEVE_PLUGIN_EXPORT std::int32_t SsqOpen(void* owner);
NUMSIEVE_PLUGIN_EXPORT bool SsqPrepare();

} // extern "C"

namespace numsieve::FltPluginApi {

// The export names, in the host's binding order.
inline constexpr const char* kFltExecute = "FltExecute";
inline constexpr const char* kFltDebug = "FltDebug";
inline constexpr const char* kFltOpen = "FltOpen";
inline constexpr const char* kFltPrepare = "FltPrepare";
inline constexpr const char* kGetFilterStr = "GetFilterStr";
inline constexpr const char* kSetFilterStr = "SetFilterStr";
inline constexpr const char* kFltSetBChipF = "FltSetBChipF";
inline constexpr const char* kFltSetBChipD = "FltSetBChipD";
inline constexpr const char* kGetSomeStatVal = "GetSomeStatVal";
inline constexpr const char* kBatFltCondFunc = "BatFltCondFunc";
inline constexpr const char* kSetCommCallFunc = "SetCommCallFunc";
// Read when installing (the plug-in manager).
inline constexpr const char* kGetAuthor = "GetAuthor";
inline constexpr const char* kGetVersion = "GetVersion";
inline constexpr const char* kGetFilterName = "GetFilterName";
// The older set.
inline constexpr const char* kSsqExecute = "SsqExecute";
inline constexpr const char* kSsqDebug = "SsqDebug";
inline constexpr const char* kSsqOpen = "SsqOpen";
inline constexpr const char* kSsqPrepare = "SsqPrepare";

// The records that cross are laid out by this one header on both sides.
static_assert(sizeof(TBinChipF) == 7 && sizeof(TBinChipD) == 7);
static_assert(sizeof(bool) == 1, "FltPrepare answers one byte");
static_assert(std::is_same_v<decltype(&::FltExecute), TFltExecute>);
static_assert(std::is_same_v<decltype(&::SsqDebug), TSsqDebug>);

} // namespace numsieve::FltPluginApi
