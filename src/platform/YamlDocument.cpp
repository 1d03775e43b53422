/*
 * Reads a YAML stream into flat arrays: nodes, a child list of node indices, document roots and
 * one text buffer, so the tree holds no pointers. reparse tries the fast reader first; when that
 * declines or the book's node budget does not fit, it empties the document and lets Builder
 * rebuild it from libyaml's events. Builder returns false from any step that must end the parse,
 * and mistakes and exceeded limits become messages in the caller's error list. sameTrees compares
 * two documents by content, whichever reader built them.
 */
#include "platform/YamlDocument.hpp"

#include <yaml.h>

#include <algorithm>
#include <cctype>

#include "platform/ClipClass.hpp"
#include "platform/YamlFastReader.hpp"

namespace ebook {

// Turns libyaml events into the flat tree. Children of the containers still open wait on one stack;
// closing a container moves its run of children into the document's child list in one go.
class YamlDocument::Builder {
 public:
  // Holds references and a view, not copies, so the text, file name, limits and error list must
  // outlive the builder. `book` may be null, which leaves only the file's own node limit.
  Builder(YamlDocument& doc, std::string_view text, const std::string& fileName, const LoadLimits& limits,
          std::vector<std::string>& errors, Budget* book)
      : doc_(doc), text_(text), fileName_(fileName), limits_(limits), errors_(errors), book_(book) {}

  void run() {
    yaml_parser_t parser;
    yaml_parser_initialize(&parser);
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text_.data()), text_.size());
    reserve();
    for (bool more = true; more;) {
      yaml_event_t event;
      if (!yaml_parser_parse(&parser, &event)) {
        // A failed parse call leaves no event behind, so leaving the loop here skips only the
        // event's delete, not the parser's.
        syntaxError(parser);
        break;
      }
      more = handle(event);
      yaml_event_delete(&event);
    }
    yaml_parser_delete(&parser);
  }

 private:
  // The container is kept as an index because nodes_ may reallocate while its children are added.
  struct Open {
    std::uint32_t node;
    std::size_t firstChild;  // where its children start on pending_
  };

  // Rough ratios measured on clip files; they only save regrowth.
  void reserve() {
    doc_.nodes_.reserve(text_.size() / 6 + 16);
    doc_.kids_.reserve(text_.size() / 6 + 16);
    doc_.text_.reserve(text_.size() / 2 + 16);
  }

  // False stops the loop in run(), both at the stream's normal end and after a reported error.
  // Stream and document starts need no work and fall to the default.
  bool handle(const yaml_event_t& e) {
    switch (e.type) {
      case YAML_SCALAR_EVENT: return addScalar(e);
      case YAML_SEQUENCE_START_EVENT: return open(YamlNode::Kind::Sequence, e.start_mark);
      case YAML_MAPPING_START_EVENT: return open(YamlNode::Kind::Mapping, e.start_mark);
      case YAML_SEQUENCE_END_EVENT:
      case YAML_MAPPING_END_EVENT: return close();
      case YAML_ALIAS_EVENT: return fail(e.start_mark, "aliases are not supported");
      case YAML_DOCUMENT_END_EVENT: return endDocument();
      case YAML_STREAM_END_EVENT: return false;
      default: return true;
    }
  }

  bool addScalar(const yaml_event_t& e) {
    const auto& s = e.data.scalar;
    YamlNode n = start(YamlNode::Kind::Scalar, e.start_mark);
    // A tag makes a scalar non-plain, so `!!str null` stays a text and isNull() does not take it
    // for a null.
    n.plain = s.style == YAML_PLAIN_SCALAR_STYLE && s.tag == nullptr;
    n.tagged = s.tag != nullptr;
    // Taken before the append, while the size of text_ is still the offset at which this scalar
    // will begin.
    n.begin = static_cast<std::uint32_t>(doc_.text_.size());
    n.count = static_cast<std::uint32_t>(s.length);
    doc_.text_.append(reinterpret_cast<const char*>(s.value), s.length);
    return add(n) && finish(static_cast<std::uint32_t>(doc_.nodes_.size() - 1));
  }

  bool open(YamlNode::Kind kind, const yaml_mark_t& mark) {
    // Only open containers count towards the depth: with maxDepth 2 a scalar may stand inside two
    // lists, but a third nested list is refused.
    if (static_cast<int>(open_.size()) >= limits_.maxDepth)
      return fail(mark, "nesting deeper than " + std::to_string(limits_.maxDepth) + " levels");
    if (!add(start(kind, mark))) return false;
    open_.push_back({static_cast<std::uint32_t>(doc_.nodes_.size() - 1), pending_.size()});
    return true;
  }

  // With pending_ at [4, 7, 8] and firstChild 1, nodes 7 and 8 go to the end of kids_, count
  // becomes 2 and pending_ shrinks to [4]. finish() then adds the container itself as the next
  // child of its parent. Inner containers close first, so each run in kids_ is contiguous.
  bool close() {
    const Open o = open_.back();
    open_.pop_back();
    YamlNode& n = doc_.nodes_[o.node];
    n.begin = static_cast<std::uint32_t>(doc_.kids_.size());
    n.count = static_cast<std::uint32_t>(pending_.size() - o.firstChild);
    doc_.kids_.insert(doc_.kids_.end(), pending_.begin() + static_cast<std::ptrdiff_t>(o.firstChild), pending_.end());
    pending_.resize(o.firstChild);
    return finish(o.node);
  }

  // Called once a node is complete: outside every container it is the document's root, otherwise
  // it waits for its parent to close.
  bool finish(std::uint32_t index) {
    if (open_.empty())
      documentRoot_ = index;
    else
      pending_.push_back(index);
    return true;
  }

  bool endDocument() {
    // An empty or null document adds no root, though its nodes stay in nodes_ and count towards
    // the limits. A document cut short by an error never gets here, so only complete ones become
    // roots.
    if (documentRoot_ && !doc_.isNull(doc_.nodes_[*documentRoot_])) doc_.roots_.push_back(*documentRoot_);
    documentRoot_.reset();
    return true;
  }

  YamlNode start(YamlNode::Kind kind, const yaml_mark_t& mark) const {
    YamlNode n;
    n.kind = kind;
    // libyaml's marks count from 0, messages and nodes from 1.
    n.line = static_cast<int>(mark.line) + 1;
    n.column = static_cast<int>(mark.column) + 1;
    return n;
  }

  bool add(const YamlNode& n) {
    if (doc_.nodes_.size() >= limits_.maxNodes) {
      report(n.line, n.column, "more than " + std::to_string(limits_.maxNodes) + " nodes");
      return false;
    }
    // A batch is taken before nodes 0, 4096, 8192 and so on, so even a tiny file costs a whole
    // one. With maxNodes 10000 two small files bring the count to 8192, and a third, reaching
    // 12288, is refused.
    if (book_ && doc_.nodes_.size() % kBatch == 0 && book_->nodes.fetch_add(kBatch) + kBatch > limits_.maxNodes) {
      report(n.line, n.column, "the book has more than " + std::to_string(limits_.maxNodes) + " nodes in all");
      return false;
    }
    doc_.nodes_.push_back(n);
    return true;
  }

  bool fail(const yaml_mark_t& mark, const std::string& message) {
    report(static_cast<int>(mark.line) + 1, static_cast<int>(mark.column) + 1, message);
    return false;
  }

  void syntaxError(const yaml_parser_t& parser) {
    std::string message = std::string("syntax error: ") + (parser.problem ? parser.problem : "unreadable YAML");
    if (parser.context) message += std::string(" ") + parser.context;
    message += colourCommentHint(parser.problem_mark);
    if (parser.error == YAML_READER_ERROR) {
      // Encoding problems carry a byte offset rather than a mark.
      const yaml_mark_t mark = markOfOffset(parser.problem_offset);
      fail(mark, message);
      return;
    }
    fail(parser.problem_mark, message);
  }

  // In a flow mapping an unquoted colour after ": " starts a comment, which eats the closing brace: the
  // syntax error then says nothing of the cause. The colour stands on the error's line or just above.
  std::string colourCommentHint(const yaml_mark_t& mark) const {
    const std::size_t end = std::min(mark.index, text_.size());
    std::size_t start = text_.rfind('\n', end == 0 ? 0 : end - 1);
    // Steps back over up to two more line breaks, so the search covers the error's line and the
    // two above it, or starts at the text's beginning when there are fewer.
    for (int lines = 0; lines < 2 && start != std::string_view::npos && start > 0; ++lines) start = text_.rfind('\n', start - 1);
    const std::string_view near = text_.substr(start == std::string_view::npos ? 0 : start, end - (start == std::string_view::npos ? 0 : start));
    for (std::size_t at = near.find(" #"); at != std::string_view::npos; at = near.find(" #", at + 1)) {
      std::size_t digits = at + 2;
      while (digits < near.size() && std::isxdigit(static_cast<unsigned char>(near[digits]))) ++digits;
      // The '#' is not counted: `{c: #ff8800}` gives 6, and the hint quotes count + 1 characters,
      // `#ff8800`. An ordinary `# note` gives 0 and the search goes on.
      const std::size_t count = digits - at - 2;
      if (count == 3 || count == 6 || count == 8)
        return ": " + std::string(near.substr(at + 1, count + 1)) + " starts a comment: quote the colour";
    }
    return {};
  }

  // Zero-based like libyaml's own marks, as fail() adds the 1. For offset 7 in a text starting `a:
  // 1`, a line feed and `bc`, line is 1 and column is 7 - 4 - 1 = 2, reported as 2:3. The column
  // counts bytes.
  yaml_mark_t markOfOffset(std::size_t offset) const {
    yaml_mark_t mark{};
    const std::string_view before = text_.substr(0, std::min(offset, text_.size()));
    mark.line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n');
    mark.column = lineStart == std::string_view::npos ? before.size() : before.size() - lineStart - 1;
    return mark;
  }

  // Every report ends the parse.
  void report(int line, int column, const std::string& message) {
    doc_.stoppedAtLine_ = line;
    errors_.push_back(SourcePos::at(fileName_, line, column) + ": " + message);
  }

  YamlDocument& doc_;
  std::string_view text_;
  const std::string& fileName_;
  const LoadLimits& limits_;
  std::vector<std::string>& errors_;
  Budget* book_;
  // Indices of finished nodes whose parent is still open, outer containers' children below inner
  // ones'.
  std::vector<std::uint32_t> pending_;
  std::vector<Open> open_;
  std::optional<std::uint32_t> documentRoot_;
};

// The batches the builder would have taken for `nodes` nodes, when they fit the book's budget.
bool YamlDocument::takeFromBudget(Budget* book, std::size_t nodes, const LoadLimits& limits) {
  // Zero is handled apart because nodes - 1 would wrap around below.
  if (!book || nodes == 0) return true;
  // Rounds up to whole batches: 4096 nodes take 4096, and 4097 take 8192, just as add() would
  // have.
  const std::size_t taken = ((nodes - 1) / kBatch + 1) * kBatch;
  if (book->nodes.fetch_add(taken) + taken <= limits.maxNodes) return true;
  // Given back because the file is then read again by libyaml, and the builder takes its own
  // batches.
  book->nodes.fetch_sub(taken);
  return false;
}

YamlDocument YamlDocument::parse(std::string_view text, const std::string& fileName, const LoadLimits& limits,
                                 std::vector<std::string>& errors, Budget* book, Reader reader) {
  YamlDocument doc;
  doc.reparse(text, fileName, limits, errors, book, reader);
  return doc;
}

void YamlDocument::reparse(std::string_view text, const std::string& fileName, const LoadLimits& limits,
                           std::vector<std::string>& errors, Budget* book, Reader reader) {
  // A file the fast reader does not take, or one with a mistake, is read by libyaml, whose messages
  // are the ones reported.
  if (reader == Reader::Fast && YamlFastReader::readInto(text, limits, *this) &&
      takeFromBudget(book, nodes_.size(), limits))
    return;
  // What the fast reader built is let go of, not kept for libyaml's tree: a file it gives up on may
  // be a hostile one, as large as the limits allow.
  *this = YamlDocument();
  // The builder only appends, so it relies on the document having been emptied just above.
  Builder(*this, text, fileName, limits, errors, book).run();
}

// Clearing keeps the capacity of the buffers, which is what lets a reparsed document reuse its
// memory.
void YamlDocument::clear() {
  nodes_.clear();
  kids_.clear();
  roots_.clear();
  text_.clear();
  stoppedAtLine_ = 0;
}

bool YamlDocument::sameTrees(const YamlDocument& other) const {
  if (roots_.size() != other.roots_.size()) return false;
  for (std::size_t i = 0; i < roots_.size(); ++i)
    if (!sameTree(node(roots_[i]), other, other.node(other.roots_[i]))) return false;
  return true;
}

// `begin` is left out of the comparison since the readers lay out text differently: for `a: b` the
// fast reader keeps the whole file and b begins at 3, while the builder stores `ab` and b begins
// at 1. Equal counts are checked first, so the child loop stays in range on both sides.
bool YamlDocument::sameTree(const YamlNode& mine, const YamlDocument& other, const YamlNode& theirs) const {
  if (mine.kind != theirs.kind || mine.plain != theirs.plain || mine.tagged != theirs.tagged || mine.line != theirs.line ||
      mine.column != theirs.column || mine.count != theirs.count)
    return false;
  if (mine.kind == YamlNode::Kind::Scalar) return text(mine) == other.text(theirs);
  for (std::uint32_t i = 0; i < mine.count; ++i)
    if (!sameTree(child(mine, i), other, other.child(theirs, i))) return false;
  return true;
}

// Quoted or tagged scalars are never null, whatever their text. The empty case covers a key with
// no value, which libyaml gives as an empty plain scalar.
bool YamlDocument::isNull(const YamlNode& n) const {
  if (n.kind != YamlNode::Kind::Scalar || !n.plain) return false;
  const std::string_view t = text(n);
  return t.empty() || t == "~" || t == "null" || t == "Null" || t == "NULL";
}

}  // namespace ebook
