#include "platform/BookLoader.hpp"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <limits>
#include <mutex>
#include <sstream>
#include <unordered_map>
#include <ostream>

#include "platform/BookValidator.hpp"
#include "platform/ClipReader.hpp"
#include "platform/ErrorLine.hpp"
#include "platform/FirstFrameCycles.hpp"
#include "platform/SafeFile.hpp"
#include "platform/SourceHash.hpp"
#include "platform/WorkThreads.hpp"
#include "platform/YamlDocument.hpp"
#include "platform/YamlReader.hpp"

namespace ebook {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBookFile = "book.yaml";

enum BookKey { kStage, kFps, kRoot, kTitle, kTheme, kBookKeyCount };
constexpr std::array<std::string_view, kBookKeyCount> kBookKeys = {"stage", "fps", "root", "title", "theme"};
constexpr std::array<std::string_view, 2> kStageKeys = {"width", "height"};

struct BookHead {
  BookInfo info;
  SourcePos infoPos;
  SourcePos rootPos;
  std::uint64_t bytesHash = 0;  // of book.yaml's bytes
};

void fileError(const std::string& fileName, const std::string& message, std::vector<std::string>& errors) {
  errors.push_back(SourcePos::at(fileName, 1, 1) + ": " + message);
}

std::optional<std::string> readFile(const fs::path& root, const std::string& fileName, const LoadLimits& limits,
                                    std::vector<std::string>& errors) {
  FileText file = readBookFile(root, fileName, limits.maxFileBytes);
  if (!file.text) fileError(fileName, file.problem, errors);
  return std::move(file.text);
}

std::string shortNumber(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// A number of book.yaml that must lie in [least, most].
void readInRange(YamlReader& in, const YamlNode& value, std::string_view key, double least, double most, double& out) {
  double v = 0;
  if (!in.number(value, key, v)) return;
  const std::string name = "'" + std::string(key) + "'";
  if (v < least)
    in.error(value, name + " must be at least " + shortNumber(least));
  else if (v > most)
    in.error(value, name + " is over the limit of " + shortNumber(most));
  else
    out = v;
}

void readStage(YamlReader& in, const YamlNode& value, BookInfo& info) {
  YamlFields<kStageKeys.size()> f;
  if (!in.fields(value, "stage", kStageKeys, f)) return;
  if (f.values[0]) readInRange(in, *f.values[0], "width", kMinStageSide, kMaxStageSide, info.width);
  if (f.values[1]) readInRange(in, *f.values[1], "height", kMinStageSide, kMaxStageSide, info.height);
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
  if (f.values[kFps]) readInRange(in, *f.values[kFps], "fps", kMinFps, kMaxFps, head.info.fps);
  if (f.values[kTitle]) in.string(*f.values[kTitle], "title", head.info.title);
  if (f.values[kTheme]) readTheme(in, *f.values[kTheme], head.info.theme);
  if (!f.values[kRoot]) {
    in.error(root, "book.yaml has no 'root' (the class shown first)");
    return;
  }
  head.rootPos = in.pos(*f.values[kRoot]);
  in.string(*f.values[kRoot], "root", head.info.rootClass);
}

std::optional<BookHead> loadHead(const fs::path& dir, const LoadLimits& limits, std::vector<std::string>& errors,
                                 std::size_t& bytes) {
  const std::string fileName(kBookFile);
  const auto text = readFile(dir, fileName, limits, errors);
  if (!text) return std::nullopt;
  bytes = text->size();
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
  head.bytesHash = hashOf(*text);
  readHead(in, doc.node(doc.roots()[0]), head);
  in.moveErrorsTo(errors);
  errors.insert(errors.end(), syntaxErrors.begin(), syntaxErrors.end());
  return head;
}


void checkRoot(const ClipLibrary& library, const BookHead& head, std::vector<std::string>& errors) {
  if (head.info.rootClass.empty() || library.find(head.info.rootClass)) return;
  errors.push_back(head.rootPos.str() + ": root class '" + head.info.rootClass + "' is not defined");
}

// What the validator finds in one class, judged on its own beside the reading.
struct ClassProblems {
  std::string className;
  std::vector<std::string> lines;
};

// The classes of one clips file in document order, and the problems found in it.
struct ParsedFile {
  std::vector<std::shared_ptr<const ClipClass>> classes;
  std::vector<std::string> errors;
  // The validator's findings, which count only when the book has no other error.
  std::vector<ClassProblems> validation;
  std::size_t textBytes = 0;
  std::size_t unkept = 0;  // problems counted but not kept
  bool unread = false;     // the file could not be read at all, so which classes it holds is unknown
  bool lostClasses = false;  // a document of it gave no class (not a mapping, no name)
  // Where the parse stopped on a syntax or limit error: the classes after it are unknown.
  std::optional<SourcePos> stoppedAt;
  std::vector<std::string> meant;  // names after `class:` at the start of a line: what the file means to define
  std::uint64_t bytesHash = 0;     // of the bytes read
};

// A line `class: NAME` (the usual form of a class document's first key), read from the text itself so
// that classes lost to a syntax error are still known by name.
std::vector<std::string> classNamesIn(std::string_view text) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (!line.starts_with("class:")) continue;
    line.remove_prefix(6);
    const std::size_t first = line.find_first_not_of(" \t\"'");
    if (first == std::string_view::npos) continue;
    line.remove_prefix(first);
    names.emplace_back(line.substr(0, line.find_first_of(" \t\"'#\r")));
  }
  return names;
}

// The validator's checks of each class of `file` that need no other class.
void validateAlone(ParsedFile& file, const BookInfo& info, const LoadLimits& limits) {
  BookValidator validator(info, limits);
  for (const auto& cls : file.classes) {
    std::vector<std::string> lines;
    validator.checkClassAlone(*cls, lines);
    if (!lines.empty()) file.validation.push_back({cls->name, std::move(lines)});
  }
  file.textBytes = validator.textBytes();
}

// `doc` is the reading thread's own, read again for each file.
ParsedFile parseFile(std::string_view text, const std::string& fileName, const LoadLimits& limits,
                     const std::vector<ThemeColor>& theme, YamlDocument& doc, YamlDocument::Budget* book = nullptr) {
  ParsedFile out;
  if (text.size() > limits.maxFileBytes) {
    fileError(fileName, "the file is larger than the limit of " + std::to_string(limits.maxFileBytes) + " bytes", out.errors);
    out.unread = true;
    return out;
  }
  // Syntax and limit errors stop the parse, so they stand after everything read before them.
  std::vector<std::string> syntaxErrors;
  doc.reparse(text, fileName, limits, syntaxErrors, book);
  YamlReader in(doc, fileName);
  in.useTheme(theme);
  in.keepAtMost(limits.maxErrors + 1);
  ClipReader reader(in, limits);
  out.classes.reserve(doc.roots().size());
  for (const std::uint32_t root : doc.roots())
    if (auto cls = reader.read(doc.node(root))) out.classes.push_back(std::make_shared<const ClipClass>(std::move(*cls)));
  out.unkept = in.unkept();
  out.lostClasses = out.classes.size() < doc.roots().size();
  in.moveErrorsTo(out.errors);
  if (doc.stoppedAtLine()) {
    out.meant = classNamesIn(text);
    out.stoppedAt = SourcePos{FileName(fileName), doc.stoppedAtLine(), 1};
  }
  out.errors.insert(out.errors.end(), syntaxErrors.begin(), syntaxErrors.end());
  return out;
}

void addClasses(ParsedFile& file, ClipLibrary& library, std::vector<std::string>& errors) {
  errors.insert(errors.end(), std::make_move_iterator(file.errors.begin()), std::make_move_iterator(file.errors.end()));
  for (std::shared_ptr<const ClipClass>& cls : file.classes) {
    if (library.add(cls)) continue;
    errors.push_back(cls->keyPos.at("class").str() + ": class '" + cls->name + "' is already defined at " +
                     library.find(cls->name)->keyPos.at("class").str());
  }
}

// Opens the clips files one after another, so that the whole book's byte budget is checked before any
// is read; the files that may not be read are reported and marked unread.
std::vector<SafeFile> openFiles(const fs::path& root, const std::vector<std::string>& files, std::size_t bookBytes,
                                const LoadLimits& limits, std::vector<ParsedFile>& parsed) {
  std::vector<SafeFile> opened;
  opened.reserve(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    SafeFile file = SafeFile::openInside(root, files[i]);
    std::string problem;
    if (!file.ok())
      problem = file.problem(limits.maxFileBytes);
    else if (file.size() > limits.maxFileBytes)
      problem = "the file is larger than the limit of " + std::to_string(limits.maxFileBytes) + " bytes";
    else if (bookBytes + file.size() > limits.maxBookBytes)
      problem = "the book's files are larger than the limit of " + std::to_string(limits.maxBookBytes) + " bytes in all";
    else
      bookBytes += file.size();
    if (!problem.empty()) {
      fileError(files[i], problem, parsed[i].errors);
      parsed[i].unread = true;
    }
    opened.push_back(std::move(file));
  }
  return opened;
}

// Which file to read next: the largest first, so that no thread is left with a big file once the
// others have run out; alike sizes in name order.
std::vector<std::size_t> largestFirst(const std::vector<SafeFile>& opened) {
  std::vector<std::size_t> order(opened.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto size = [&](std::size_t i) { return opened[i].ok() ? opened[i].size() : 0; };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return size(a) > size(b); });
  return order;
}

// Adds the files' classes to the library in name order of the files, each as soon as the files before
// it are in, by whichever thread finds the next one ready; a thread that finds another adding goes back
// to reading. Once the files added hold more errors than are shown, the files after them not yet
// started are left unread: their lines would not be shown.
class OrderedAdding {
 public:
  OrderedAdding(std::vector<ParsedFile>& parsed, ClipLibrary& library, std::vector<std::string>& errors,
                std::size_t maxErrors)
      : parsed_(parsed), library_(library), errors_(errors), maxErrors_(maxErrors), done_(parsed.size()) {}

  bool worthReading(std::size_t i) const { return i < stopFrom_.load(); }

  void ready(std::size_t i) {
    done_[i].store(true);
    while (std::unique_lock guard{adding_, std::try_to_lock}) {
      addReady();
      guard.unlock();
      if (!nextReady()) return;  // a file made ready while this thread held the lock is not left behind
    }
  }

  // What no thread stayed to add: a file made ready while another thread was letting go of the lock.
  void finish() {
    const std::lock_guard guard(adding_);
    addReady();
  }

 private:
  bool nextReady() const {
    const std::size_t next = added_.load();
    return next < done_.size() && done_[next].load();
  }

  void addReady() {
    for (std::size_t i = added_.load(); i < done_.size() && done_[i].load(); added_.store(++i)) {
      found_ += parsed_[i].errors.size() + parsed_[i].unkept;
      addClasses(parsed_[i], library_, errors_);
      if (found_ > maxErrors_ && stopFrom_.load() == kNoStop) stopFrom_.store(i + 1);
    }
  }

  static constexpr std::size_t kNoStop = std::numeric_limits<std::size_t>::max();
  std::vector<ParsedFile>& parsed_;
  ClipLibrary& library_;
  std::vector<std::string>& errors_;
  const std::size_t maxErrors_;
  std::vector<std::atomic<bool>> done_;
  std::mutex adding_;
  std::atomic<std::size_t> added_{0};
  std::size_t found_ = 0;  // errors of the files added
  std::atomic<std::size_t> stopFrom_{kNoStop};
};

// Reads and parses the clips files side by side, judges each class on its own (when the book's head
// was read), and adds each file's classes to `library` in name order of the files as soon as the
// files before it are in, so that little is left to do once the last file is read.
std::vector<ParsedFile> parseFiles(const fs::path& root, const std::vector<std::string>& files, std::size_t bookBytes,
                                   const LoadLimits& limits, const std::optional<BookHead>& head, ClipLibrary& library,
                                   std::vector<std::string>& errors) {
  static const std::vector<ThemeColor> noTheme;
  const std::vector<ThemeColor>& theme = head ? head->info.theme : noTheme;
  std::vector<ParsedFile> parsed(files.size());
  std::vector<SafeFile> opened = openFiles(root, files, bookBytes, limits, parsed);
  const std::vector<std::size_t> order = largestFirst(opened);
  YamlDocument::Budget budget;
  OrderedAdding adding(parsed, library, errors, limits.maxErrors);
  const std::size_t threads = workThreadCount();
  std::vector<YamlDocument> docs(threads);
  const auto read = [&](std::size_t worker, std::size_t i) {
    if (parsed[i].unread) return;
    if (!adding.worthReading(i)) {
      parsed[i].unread = true;
      return;
    }
    if (const auto text = opened[i].read(limits.maxFileBytes)) {
      parsed[i] = parseFile(*text, files[i], limits, theme, docs[worker], &budget);
      parsed[i].bytesHash = hashOf(*text);
      if (head) validateAlone(parsed[i], head->info, limits);
    } else {
      fileError(files[i], opened[i].problem(limits.maxFileBytes), parsed[i].errors), parsed[i].unread = true;
    }
  };
  std::atomic<std::size_t> started{0};
  runOnWorkers(files.size(), threads, [&](std::size_t worker, std::size_t at) {
    ++started;
    read(worker, order[at]);
    // The thread's tree is let go of here, beside the others' last files, once no file is left to take.
    if (started == files.size()) docs[worker] = YamlDocument();
    adding.ready(order[at]);
  });
  adding.finish();
  return parsed;
}

// The validator's lines for the whole book, as BookValidator::check gives them: the book's own values,
// then each class's in name order, then the book's total of texts.
std::vector<std::string> validation(const BookHead& head, const ClipLibrary& library, std::vector<ParsedFile>& files,
                                    const LoadLimits& limits) {
  BookValidator validator(head.info, library, head.infoPos, limits);
  std::vector<std::string> lines;
  validator.checkInfo(lines);
  std::vector<ClassProblems*> found;
  std::size_t textBytes = 0;
  for (ParsedFile& file : files) {
    for (ClassProblems& problems : file.validation) found.push_back(&problems);
    textBytes += file.textBytes;
  }
  std::sort(found.begin(), found.end(), [](const auto* a, const auto* b) { return a->className < b->className; });
  for (ClassProblems* problems : found)
    lines.insert(lines.end(), std::make_move_iterator(problems->lines.begin()), std::make_move_iterator(problems->lines.end()));
  validator.checkTextTotal(textBytes, lines);
  return lines;
}

// Classes each file meant to define and did not, by name, with the error that lost them.
void noteUnloaded(const ParsedFile& file, const ClipLibrary& library, std::map<std::string, std::string>& unloaded) {
  if (!file.stoppedAt) return;
  for (const std::string& name : file.meant)
    if (!library.find(name))
      unloaded.try_emplace(name, "not loaded because of the error at " + file.stoppedAt->file.str() + ":" +
                                     std::to_string(file.stoppedAt->line));
}

// The SourceHash of the bytes a book was loaded from, every file of it read.
std::optional<std::uint64_t> sourceHashOf(const fs::path& root, const BookHead& head,
                                          const std::vector<std::string>& names, const std::vector<ParsedFile>& files) {
  const auto where = realFolder(root);
  if (!where) return std::nullopt;
  SourceHash hash(where->string(), head.bytesHash);
  for (std::size_t i = 0; i < names.size(); ++i) hash.addFile(names[i], files[i].bytesHash);
  return hash.value();
}

// Shows the first maxErrors lines and counts the rest in one last line.
void capErrors(std::vector<std::string>& errors, std::size_t unkept, const LoadLimits& limits) {
  const std::size_t total = errors.size() + unkept;
  if (total <= limits.maxErrors) return;
  errors.resize(limits.maxErrors);
  errors.push_back(std::to_string(total - limits.maxErrors) + " more errors not shown");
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
  YamlDocument doc;
  ParsedFile file = parseFile(text, fileName, limits, theme, doc);
  addClasses(file, library, errors);
}

void checkReferences(const ClipLibrary& library, std::vector<std::string>& errors) {
  const auto& all = library.all();
  FirstFrameGraph graph;
  graph.classes.reserve(all.size());
  std::unordered_map<std::string_view, std::uint32_t> places;
  places.reserve(all.size());
  for (const auto& [name, cls] : all) {
    places.emplace(name, std::uint32_t(graph.classes.size()));
    graph.classes.push_back(cls.get());
  }
  // The items are gone through on several threads, a run of classes each (a big book's items are
  // megabytes); the unknown names are kept by class, so that their lines come in the library's order.
  graph.children.resize(graph.classes.size());
  std::vector<std::vector<const Placement*>> unknown(graph.classes.size());
  constexpr std::size_t kClassesATask = 64;
  const std::size_t tasks = (graph.classes.size() + kClassesATask - 1) / kClassesATask;
  runOnThreads(tasks, workThreadCount(), [&](std::size_t task) {
    const std::size_t end = std::min(graph.classes.size(), (task + 1) * kClassesATask);
    for (std::size_t i = task * kClassesATask; i < end; ++i)
      for (const Layer& layer : graph.classes[i]->layers)
        for (const Placement& p : layer.items) {
          const auto* ref = std::get_if<ClipRef>(&p.content);
          if (!ref) continue;
          const auto at = places.find(ref->className);
          if (at == places.end())
            unknown[i].push_back(&p);
          else if (p.first == 1)
            graph.children[i].push_back({&p, at->second});
        }
  });
  for (const auto& items : unknown)
    for (const Placement* p : items)
      errors.push_back(p->pos.str() + ": unknown class '" + std::get<ClipRef>(p->content).className + "'");
  FirstFrameCycles(graph, errors).check();
}

namespace {

// The references and the kinds' parameters, judged side by side. Parameters count only when the
// classes read well and every reference holds: a class left out by an error is no reference.
void checkAcrossClasses(const ClipLibrary& library, const ClipRegistry& kinds, std::vector<std::string>& errors) {
  const bool judgeKinds = errors.empty();
  std::vector<std::string> kindLines;
  runOnThreads(judgeKinds ? 2 : 1, workThreadCount(), [&](std::size_t task) {
    if (task == 0)
      checkReferences(library, errors);
    else
      kinds.check(library, kindLines);
  });
  if (judgeKinds && errors.empty()) errors = std::move(kindLines);
}

}  // namespace

LoadResult loadBook(const std::string& dir, const ClipRegistry& kinds, const LoadLimits& limits) {
  LoadResult result;
  const fs::path root(dir);
  std::size_t headBytes = 0;
  const auto head = loadHead(root, limits, result.errors, headBytes);
  ClipLibrary library;
  bool allKnown = true;  // every clips file was read to its end
  std::size_t unkept = 0;
  const std::vector<std::string> names = clipFiles(root);
  std::vector<ParsedFile> files = parseFiles(root, names, headBytes, limits, head, library, result.errors);
  for (const ParsedFile& file : files) {
    allKnown = allKnown && !file.unread && !file.stoppedAt && !file.lostClasses;
    unkept += file.unkept;
  }
  for (const ParsedFile& file : files) noteUnloaded(file, library, result.unloaded);
  // A class named but not found may well be in a file that could not be read to its end: its line would
  // be a guess, and one such file would give a line for every use of every class it holds.
  if (allKnown && result.errors.size() <= limits.maxErrors) {
    checkAcrossClasses(library, kinds, result.errors);
    if (head) checkRoot(library, *head, result.errors);
  }
  // The validator's lines count only when nothing else was found.
  if (result.errors.empty() && head) {
    result.errors = validation(*head, library, files, limits);
    if (result.errors.empty()) {
      result.book = Book{dir, head->info, std::move(library), head->infoPos};
      result.sourceHash = sourceHashOf(root, *head, names, files);
    }
  }
  capErrors(result.errors, unkept, limits);
  return result;
}

std::optional<Book> loadBookOrReport(const std::string& dir, const ClipRegistry& kinds, std::ostream& err) {
  LoadResult loaded = loadBook(dir, kinds);
  for (const std::string& e : loaded.errors) writeErrorLine(err, e);
  return std::move(loaded.book);
}

}  // namespace ebook
