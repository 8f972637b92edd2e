#pragma once
// The engine's failure kinds. Parsers raise EConvertError; file and store operations raise
// EFileError. Both are caught at the boundary that can report them to the user.
#include <stdexcept>
#include <string>

namespace numsieve {

class EEngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that should hold a number (or another typed value) does not.
class EConvertError : public EEngineError {
public:
    using EEngineError::EEngineError;
};

// A file or store could not be read, written, or holds data in the wrong form.
class EFileError : public EEngineError {
public:
    using EEngineError::EEngineError;
};

// A text holds a character that the on-disk code page cannot represent.
class EEncodingError : public EFileError {
public:
    using EFileError::EFileError;
};

} // namespace numsieve
