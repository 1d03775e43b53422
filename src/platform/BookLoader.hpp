#pragma once

#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ClipClass.hpp"
#include "platform/ClipRegistry.hpp"
#include "platform/LoadLimits.hpp"

namespace ebook {

// The frame rates and stage sizes a book may ask for: outside them the clock or the window cannot work
// (a frame period too short for time to move on, a stage no screen can show).
inline constexpr double kMinFps = 1;
inline constexpr double kMaxFps = 1000;
inline constexpr double kMinStageSide = 16;
inline constexpr double kMaxStageSide = 16384;
inline bool inFpsRange(double fps) { return fps >= kMinFps && fps <= kMaxFps; }
inline bool inStageRange(double side) { return side >= kMinStageSide && side <= kMaxStageSide; }

struct LoadResult {
  std::optional<Book> book;          // set when there was no error
  std::vector<std::string> errors;   // each `file:line:column: what is wrong`, then perhaps "N more errors not shown"
  // Classes a clips file meant to define but did not, because of an error in it: the reason by name
  // ("not loaded because of the error at clips/a.yaml:5"). Uses of them give no lines of their own.
  std::map<std::string, std::string> unloaded;
  // With the book: the SourceHash of the very bytes read, which a compiled form made of it carries.
  std::optional<std::uint64_t> sourceHash;
};

// Loads `dir`/book.yaml and every `dir`/clips/*.yaml (in name order), and checks each class's kind and
// parameters against `kinds`. File names in messages are relative to `dir` ("clips/unit1.yaml").
LoadResult loadBook(const std::string& dir, const ClipRegistry& kinds, const LoadLimits& limits = {});

// loadBook for a program: the book, or nothing with every error line written to `err`.
std::optional<Book> loadBookOrReport(const std::string& dir, const ClipRegistry& kinds, std::ostream& err);

// Parses the text of one clips file into `library`, appending errors; used by loadBook, tests and
// fuzzing. Class references are not resolved here (loadBook checks them once every file is read).
void parseClips(const std::string& text, const std::string& fileName, ClipLibrary& library,
                std::vector<std::string>& errors, const LoadLimits& limits = {},
                const std::vector<ThemeColor>& theme = {});

// The clips files of the book in `dir` as loadBook reads them: "clips/NAME.yaml", in name order.
std::vector<std::string> clipFiles(const std::filesystem::path& dir);

// Checks that every `clip:` reference names a class of the library.
void checkReferences(const ClipLibrary& library, std::vector<std::string>& errors);

}  // namespace ebook
