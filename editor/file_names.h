// Joining file names and texts of at most a given size. "/" separates
// directories like "\", so a name's directory is kept whichever is used.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace hub::typist {

// Builds a name from the parts of `name` (drive "X:", directory up to and
// including the last separator, base name of at most 8 characters, extension
// of the dot and at most 3) where they are not empty, else from those of
// `fallback`. MergeFileName(".BAK", "X.TXT") is "X.BAK".
std::string MergeFileName(std::string_view name, std::string_view fallback);
// The same into a field of `size` characters: cut to it, NUL-terminated
// when shorter.
void MergeFileName(std::string_view name, std::string_view fallback, char* result, size_t size);

// Texts up to their NUL or their size, cut to the destination's size and
// NUL-terminated when shorter.
void ConcatStrings(std::string_view a, std::string_view b, char* result, size_t size);
void AppendString(char* s, size_t size, std::string_view t);

// The name as a full path of the machine's current drive and directory,
// upper-case with "\" separators, for telling whether two names are one file.
std::string FullDosPath(std::string_view name);

// A text field's contents: up to its first NUL or its size.
std::string_view FieldText(const char* field, size_t size);

}  // namespace hub::typist
