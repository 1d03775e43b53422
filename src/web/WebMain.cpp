// The entry points the page's JavaScript calls. The page hands over the book's compiled form and the
// list of its files with ebook_load, starts the book with ebook_start once its fonts are in, then
// drives it with animation frames and input.
#include <emscripten.h>

#include <fstream>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>

#include "content/Registry.hpp"
#include "platform/CompiledBook.hpp"
#include "platform/PhotoHalving.hpp"
#include "web/PictureSizes.hpp"
#include "web/WebBook.hpp"
#include "web/WebReplay.hpp"

namespace {

// Where the book's folder stands in the module's file system: empty files at the paths the server
// holds, so that the recorded sound of a replay knows which sounds exist, as on the desktop.
constexpr const char* kBookDir = "/book";

// Everything the page keeps between its calls into the module.
struct Session {
  ebook::Book book;
  ebook::ClipRegistry registry = ebook::makeRegistry();
  ebook::PictureSizes pictures;
  std::unique_ptr<ebook::WebBook> live;
  ebook::ReplayResult replay;
  std::string answer;
  std::string files;  // placed in the file system before the first replay: the live book needs none
};

std::unique_ptr<Session>& session() {
  static std::unique_ptr<Session> s;
  return s;
}

void placeFiles(std::string_view list) {
  std::istringstream lines{std::string(list)};
  std::string size, path;
  while (lines >> size && std::getline(lines >> std::ws, path)) {
    if (!ebook::isSafeMediaPath(path)) continue;
    const std::filesystem::path file = std::filesystem::path(kBookDir) / path;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream{file};
  }
}

int packRequests(const ebook::PageRequests& r) {
  return (r.handCursor ? 1 : 0) | (r.fullScreen ? 2 : 0) | (r.quit ? 4 : 0) | (r.typing ? 8 : 0);
}

}  // namespace

extern "C" {

// Reads the compiled book and the file list; false when the book cannot be read. The page calls it as
// soon as both have arrived, while its fonts may still be loading.
EMSCRIPTEN_KEEPALIVE int ebook_load(const char* bytes, int length, const char* files) {
  auto book = ebook::CompiledBook::decodePayload(std::string_view(bytes, std::size_t(length)), kBookDir);
  if (!book) return 0;
  auto s = std::make_unique<Session>();
  s->book = std::move(*book);
  s->files = files;
  session() = std::move(s);
  return 1;
}

// Adds the rest of the book's classes, read after the first frame: those its start does not make.
EMSCRIPTEN_KEEPALIVE int ebook_load_rest(const char* bytes, int length) {
  auto& s = session();
  if (!s) return 0;
  const auto rest = ebook::CompiledBook::decodePayload(std::string_view(bytes, std::size_t(length)), kBookDir);
  return rest && s->book.library.merge(rest->library) ? 1 : 0;
}

// Starts the book loaded on the page's canvas; the fonts must have loaded, since a text keeps the box
// it is first measured with. A page that only replays scripts never calls it.
EMSCRIPTEN_KEEPALIVE int ebook_start() {
  auto& s = session();
  if (!s) return 0;
  s->live = std::make_unique<ebook::WebBook>(s->book, s->registry, s->pictures);
  return 1;
}

// Writes the stage's width and height into wh; false before a book is loaded.
EMSCRIPTEN_KEEPALIVE int ebook_stage_size(double* wh) {
  auto& s = session();
  if (!s) return 0;
  wh[0] = s->book.info.width, wh[1] = s->book.info.height;
  return 1;
}

EMSCRIPTEN_KEEPALIVE double ebook_frame(double nowMs, int width, int height) {
  auto& s = session();
  return s && s->live ? s->live->frame(nowMs, width, height) : -1;
}

// Each returns the page's requests: 1 hand cursor, 2 full screen, 4 the book has ended, 8 typing.
EMSCRIPTEN_KEEPALIVE int ebook_requests() {
  auto& s = session();
  return s && s->live ? packRequests(s->live->requests()) : 0;
}

EMSCRIPTEN_KEEPALIVE void ebook_pointer(double nowMs, double x, double y, int phase) {
  if (auto& s = session(); s && s->live) s->live->pointer(nowMs, {x, y}, ebook::PointerPhase(phase));
}

// Keys by ebook::Key's order; -1 is the platform's own key that leaves full screen.
EMSCRIPTEN_KEEPALIVE void ebook_key(double nowMs, int key) {
  auto& s = session();
  if (!s || !s->live) return;
  if (key < 0) s->live->escape();
  else if (key <= int(ebook::Key::Escape)) s->live->key(nowMs, ebook::Key(key));
}

EMSCRIPTEN_KEEPALIVE void ebook_text(double nowMs, const char* utf8) {
  if (auto& s = session(); s && s->live) s->live->text(nowMs, utf8);
}

EMSCRIPTEN_KEEPALIVE int ebook_texts_ahead() {
  auto& s = session();
  return s && s->live ? int(s->live->textsAhead()) : 0;
}

// 1 while texts ahead are left to lay out.
EMSCRIPTEN_KEEPALIVE int ebook_lay_out_ahead(double stopAtMs) {
  auto& s = session();
  return int(s && s->live ? s->live->layOutAhead(stopAtMs) : ebook::AheadWork::Done);
}

EMSCRIPTEN_KEEPALIVE void ebook_invalidate() {
  if (auto& s = session(); s && s->live) s->live->invalidate();
}

// The page has the picture at `source` (its own size width x height pixels), or a new rendition of it:
// its box is painted again.
EMSCRIPTEN_KEEPALIVE void ebook_picture(const char* source, double width, double height) {
  if (auto& s = session()) s->pictures.arrived(source, width, height);
}

// The rule the desktop decodes photos by (platform/PhotoHalving.hpp), for the page's own decoding.
EMSCRIPTEN_KEEPALIVE int ebook_photo_halvings(int width, int height, int drawnWidth, int drawnHeight) {
  return ebook::photoHalvings(width, height, drawnWidth, drawnHeight);
}

EMSCRIPTEN_KEEPALIVE int ebook_halved_side(int side, int times) { return int(ebook::halvedSide(side, times)); }

EMSCRIPTEN_KEEPALIVE void ebook_sound_ended(double channel) {
  if (auto& s = session(); s && s->live) s->live->soundEnded(ebook::ChannelId(channel));
}

// Runs a replay script on a fresh book; its exit code. Its output and errors wait in
// ebook_replay_out and ebook_replay_err until the next run.
EMSCRIPTEN_KEEPALIVE int ebook_replay(const char* script) {
  auto& s = session();
  if (!s) return 2;
  if (!s->files.empty()) placeFiles(std::exchange(s->files, {}));
  s->replay = ebook::runReplay(s->book, s->registry, s->pictures, script);
  return s->replay.code;
}

EMSCRIPTEN_KEEPALIVE const char* ebook_replay_out() { return session() ? session()->replay.out.c_str() : ""; }
EMSCRIPTEN_KEEPALIVE const char* ebook_replay_err() { return session() ? session()->replay.err.c_str() : ""; }

// A query about the running book (`state PATH`, `has PATH`, `find CLASS`): its answer, or an empty
// string. The answer stays valid until the next query.
EMSCRIPTEN_KEEPALIVE const char* ebook_query(const char* line) {
  auto& s = session();
  if (!s || !s->live) return "";
  s->answer = s->live->query(line).value_or("");
  return s->answer.c_str();
}

// Writes the canvas pixel at the centre of the node at `path` into xy; false for an unknown path.
EMSCRIPTEN_KEEPALIVE int ebook_point_of(const char* path, double* xy) {
  auto& s = session();
  const auto p = s && s->live ? s->live->canvasPointOf(path) : std::nullopt;
  if (!p) return 0;
  xy[0] = p->x, xy[1] = p->y;
  return 1;
}

}  // extern "C"

int main() { return 0; }
