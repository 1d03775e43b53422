#include "platform/BookLoader.hpp"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <limits>
#include <ostream>
#include <thread>

#include "platform/ClipReader.hpp"
#include "platform/FirstFrameCycles.hpp"
#include "platform/SafeFile.hpp"
#include "platform/YamlDocument.hpp"
#include "platform/YamlReader.hpp"

namespace ebook {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBookFile = "book.yaml";
constexpr double kTiny = std::numeric_limits<double>::min();
// Above this the clock's frame period is too small to move virtual time on: advancing would not end.
constexpr double kMaxFps = 1000;

enum BookKey { kStage, kFps, kRoot, kTitle, kTheme, kBookKeyCount };
constexpr std::array<std::string_view, kBookKeyCount> kBookKeys = {"stage", "fps", "root", "title", "theme"};
constexpr std::array<std::string_view, 2> kStageKeys = {"width", "height"};

struct BookHead {
  BookInfo info;
  SourcePos infoPos;
  SourcePos rootPos;
};

void fileError(const std::string& fileName, const std::string& message, std::vector<std::string>& errors) {
  errors.push_back(SourcePos{fileName, 1, 1}.str() + ": " + message);
}

std::optional<std::string> readFile(const fs::path& root, const std::string& fileName, const LoadLimits& limits,
                                    std::vector<std::string>& errors) {
  FileText file = readBookFile(root, fileName, limits.maxFileBytes);
  if (!file.text) fileError(fileName, file.problem, errors);
  return std::move(file.text);
}

void readStage(YamlReader& in, const YamlNode& value, BookInfo& info) {
  YamlFields<kStageKeys.size()> f;
  if (!in.fields(value, "stage", kStageKeys, f)) return;
  if (f.values[0]) in.numberAtLeast(*f.values[0], "width", kTiny, "be positive", info.width);
  if (f.values[1]) in.numberAtLeast(*f.values[1], "height", kTiny, "be positive", info.height);
}

bool plainName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

void readTheme(YamlReader& in, const YamlNode& value, std::vector<ThemeColor>& theme) {
  if (!in.isMapping(value, "theme")) return;
  const YamlDocument& doc = in.doc();
  for (std::uint32_t i = 0; i + 1 < value.count; i += 2) {
    const YamlNode& k = doc.child(value, i);
    const std::string name(doc.text(k));
    if (!plainName(name)) {
      in.error(k, "theme colour names are plain names (letters, digits, '-' and '_'); '" + name + "' is not");
      continue;
    }
    if (themeSlot(theme, name) != 0) {
      in.error(k, "theme colour '" + name + "' is given twice");
      continue;
    }
    std::optional<Color> color;
    if (in.color(doc.child(value, i + 1), name, color)) theme.push_back({name, *color});
  }
}

void readHead(YamlReader& in, const YamlNode& root, BookHead& head) {
  YamlFields<kBookKeyCount> f;
  head.infoPos = in.pos(root);
  if (!in.fields(root, "book", kBookKeys, f)) return;
  if (f.values[kStage]) readStage(in, *f.values[kStage], head.info);
  if (f.values[kFps] && in.numberAtLeast(*f.values[kFps], "fps", kTiny, "be positive", head.info.fps) &&
      head.info.fps > kMaxFps)
    in.error(*f.values[kFps], "'fps' is over the limit of " + std::to_string(int(kMaxFps)));
  if (f.values[kTitle]) in.string(*f.values[kTitle], "title", head.info.title);
  if (f.values[kTheme]) readTheme(in, *f.values[kTheme], head.info.theme);
  if (!f.values[kRoot]) {
    in.error(root, "book.yaml has no 'root' (the class shown first)");
    return;
  }
  head.rootPos = in.pos(*f.values[kRoot]);
  in.string(*f.values[kRoot], "root", head.info.rootClass);
}

std::optional<BookHead> loadHead(const fs::path& dir, const LoadLimits& limits, std::vector<std::string>& errors) {
  const std::string fileName(kBookFile);
  const auto text = readFile(dir, fileName, limits, errors);
  if (!text) return std::nullopt;
  std::vector<std::string> syntaxErrors;
  const YamlDocument doc = YamlDocument::parse(*text, fileName, limits, syntaxErrors);
  if (doc.roots().empty()) {
    if (syntaxErrors.empty()) fileError(fileName, "book.yaml is empty", errors);
    errors.insert(errors.end(), syntaxErrors.begin(), syntaxErrors.end());
    return std::nullopt;
  }
  YamlReader in(doc, fileName);
  for (std::size_t i = 1; i < doc.roots().size(); ++i)
    in.error(doc.node(doc.roots()[i]), "book.yaml holds one document only");
  BookHead head;
  readHead(in, doc.node(doc.roots()[0]), head);
  in.moveErrorsTo(errors);
  errors.insert(errors.end(), syntaxErrors.begin(), syntaxErrors.end());
  return head;
}


void checkRoot(const ClipLibrary& library, const BookHead& head, std::vector<std::string>& errors) {
  if (head.info.rootClass.empty() || library.find(head.info.rootClass)) return;
  errors.push_back(head.rootPos.str() + ": root class '" + head.info.rootClass + "' is not defined");
}

// The classes of one clips file in document order, and the problems found in it.
struct ParsedFile {
  std::vector<ClipClass> classes;
  std::vector<std::string> errors;
  bool unread = false;  // the file could not be read at all, so which classes it holds is unknown
};

ParsedFile parseFile(std::string_view text, const std::string& fileName, const LoadLimits& limits,
                     const std::vector<ThemeColor>& theme) {
  ParsedFile out;
  if (text.size() > limits.maxFileBytes) {
    fileError(fileName, "the file is larger than the limit of " + std::to_string(limits.maxFileBytes) + " bytes", out.errors);
    return out;
  }
  // Syntax and limit errors stop the parse, so they stand after everything read before them.
  std::vector<std::string> syntaxErrors;
  const YamlDocument doc = YamlDocument::parse(text, fileName, limits, syntaxErrors);
  YamlReader in(doc, fileName);
  in.useTheme(theme);
  ClipReader reader(in, limits);
  out.classes.reserve(doc.roots().size());
  for (const std::uint32_t root : doc.roots())
    if (auto cls = reader.read(doc.node(root))) out.classes.push_back(std::move(*cls));
  in.moveErrorsTo(out.errors);
  out.errors.insert(out.errors.end(), syntaxErrors.begin(), syntaxErrors.end());
  return out;
}

void addClasses(ParsedFile& file, ClipLibrary& library, std::vector<std::string>& errors) {
  errors.insert(errors.end(), std::make_move_iterator(file.errors.begin()), std::make_move_iterator(file.errors.end()));
  for (ClipClass& cls : file.classes) {
    if (const ClipClass* first = library.find(cls.name)) {
      errors.push_back(cls.keyPos.at("class").str() + ": class '" + cls.name + "' is already defined at " +
                       first->keyPos.at("class").str());
      continue;
    }
    library.add(std::move(cls));
  }
}

// Reads and parses the clips files side by side; libyaml is most of the start-up time of a big book.
std::vector<ParsedFile> parseFiles(const fs::path& root, const std::vector<std::string>& files, const LoadLimits& limits,
                                   const std::vector<ThemeColor>& theme) {
  std::vector<ParsedFile> parsed(files.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < files.size(); i = next++) {
      const std::string& fileName = files[i];
      if (const auto text = readFile(root, fileName, limits, parsed[i].errors))
        parsed[i] = parseFile(*text, fileName, limits, theme);
      else
        parsed[i].unread = true;
    }
  };
  const std::size_t threads = std::min<std::size_t>({files.size(), std::thread::hardware_concurrency(), 8});
  {
    std::vector<std::jthread> pool;
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
  }  // joins the pool before the results are handed on
  return parsed;
}

}  // namespace

std::vector<std::string> clipFiles(const fs::path& dir) {
  std::vector<std::string> files;
  std::error_code ec;
  // Every entry named *.yaml, whatever it is: a folder, a FIFO or a dangling link among them is reported
  // by the reader, not passed over in silence. Hidden names are editors' (an editor's lock is a dangling
  // link named .#NAME.yaml), not the book's.
  for (const auto& entry : fs::directory_iterator(dir / "clips", ec))
    if (const std::string name = entry.path().filename().string(); name.front() != '.' && entry.path().extension() == ".yaml")
      files.push_back("clips/" + name);
  std::sort(files.begin(), files.end());
  return files;
}

void parseClips(const std::string& text, const std::string& fileName, ClipLibrary& library,
                std::vector<std::string>& errors, const LoadLimits& limits, const std::vector<ThemeColor>& theme) {
  ParsedFile file = parseFile(text, fileName, limits, theme);
  addClasses(file, library, errors);
}

void checkReferences(const ClipLibrary& library, std::vector<std::string>& errors) {
  for (const auto& [name, cls] : library.all())
    for (const Layer& layer : cls->layers)
      for (const Placement& p : layer.items)
        if (const auto* ref = std::get_if<ClipRef>(&p.content); ref && !library.find(ref->className))
          errors.push_back(p.pos.str() + ": unknown class '" + ref->className + "'");
  FirstFrameCycles(library, errors).check();
}

LoadResult loadBook(const std::string& dir, const ClipRegistry& kinds, const LoadLimits& limits) {
  LoadResult result;
  const fs::path root(dir);
  const auto head = loadHead(root, limits, result.errors);
  ClipLibrary library;
  bool allRead = true;
  static const std::vector<ThemeColor> noTheme;
  for (ParsedFile& file : parseFiles(root, clipFiles(root), limits, head ? head->info.theme : noTheme)) {
    allRead = allRead && !file.unread;
    addClasses(file, library, result.errors);
  }
  // A class named but not found may well be in a file that could not be read: its line would be a guess.
  if (allRead) {
    checkReferences(library, result.errors);
    // Parameters are judged once the classes read well: a class left out by an error is no reference.
    if (result.errors.empty()) kinds.check(library, result.errors);
    if (head) checkRoot(library, *head, result.errors);
  }
  if (result.errors.empty() && head) result.book = Book{dir, head->info, std::move(library), head->infoPos};
  return result;
}

std::optional<Book> loadBookOrReport(const std::string& dir, const ClipRegistry& kinds, std::ostream& err) {
  LoadResult loaded = loadBook(dir, kinds);
  for (const std::string& e : loaded.errors) err << e << '\n';
  return std::move(loaded.book);
}

}  // namespace ebook
