/*
 * Holds the book's classes against the contracts of their kinds and reports each difference
 * through the ClassChecker. The entry, checkContracts(), first settles the class the book starts
 * from, then takes the classes with a contract one at a time through frames, labels, narration,
 * children, used classes and shown pages. No step depends on the outcome of another, so a class
 * that fails one is still put through the rest.
 */
#include "app/tools/check/ContractCheck.hpp"

#include <algorithm>

namespace ebook::check {
namespace {

// Points at the key itself when the class has it, and at the class when the key was left out, as
// with a missing autoplay.
SourcePos keyOr(const ClipClass& cls, const std::string& key) {
  auto it = cls.keyPos.find(key);
  return it == cls.keyPos.end() ? cls.pos : it->second;
}

std::string roleOf(const KindContract& contract, const ClipClass& cls) { return contract.role + " " + cls.name; }

void checkFrames(ClassChecker& c, const ClipClass& cls, const KindContract& k) {
  const std::string role = roleOf(k, cls);
  // An exact count takes precedence over a minimum, and a minimum of 1 or less is not tested.
  if (k.exactFrames > 0) c.framesExactly(cls, role, k.exactFrames, k.framesWhy);
  else if (k.leastFrames > 1) c.framesAtLeast(cls, role, k.leastFrames, k.framesWhy);
  if (k.autoplay && !cls.autoplay) c.report(keyOr(cls, "autoplay"), role + " must play on its own (autoplay: true)");
}

// The child's own class holds what the behaviour reaches inside it.
void checkInner(ClassChecker& c, const ClipClass& cls, const ChildNeed& need) {
  for (const Layer& layer : cls.layers)
    for (const Placement& p : layer.items) {
      // Placements of one name can use different classes, so each one's class is examined. A child
      // that is no clip, or whose class is not found, has nothing to look into and is skipped.
      auto* ref = std::get_if<ClipRef>(&p.content);
      const ClipClass* inner = ref && p.name == need.name ? c.find(ref->className) : nullptr;
      if (!inner) continue;
      for (const ChildNeed& n : need.inner) c.child(*inner, need.innerRole + " " + inner->name, n.name, n.sort, n.frames);
    }
}

void checkChildren(ClassChecker& c, const ClipClass& cls, const KindContract& k, const BookContracts& contracts) {
  const std::string role = roleOf(k, cls);
  for (const ChildNeed& need : k.children) {
    // A need without a kind asks for a sort alone; with a kind, the child must be an instance of
    // the book's class of that kind. If the book has no such class, the problem belongs to the
    // book.
    if (need.ofKind.empty()) {
      c.child(cls, role, need.name, need.sort, need.frames);
    } else if (const std::string of = contracts.classOfKind(need.ofKind); !of.empty()) {
      c.childOfClass(cls, role, need.name, of, need.frames);
    } else {
      c.report(c.bookPos(), "the book has no class of kind " + need.ofKind + " for " + need.name + " of " + role);
    }
    if (!need.inner.empty()) checkInner(c, cls, need);
  }
  for (const InstanceNeed& need : k.instances) {
    const std::string of = contracts.classOfKind(need.kind);
    if (of.empty()) c.report(c.bookPos(), "the book has no " + need.role + " (a class of kind " + need.kind + ")");
    else c.instance(cls, role, of, need.frames);
  }
}

void checkUses(ClassChecker& c, const ClipClass& cls, const KindContract& k) {
  for (const ClassUse& use : k.uses) {
    const ClipClass* used = c.need(use.className, "the " + use.role + " of " + roleOf(k, cls));
    // A missing class has been reported by need() already. If frame 3 is shown, a class of 2
    // frames is reported.
    if (used && use.frame > 1)
      c.framesAtLeast(*used, use.role + " " + used->name, use.frame,
                      roleOf(k, cls) + " shows it on frame " + std::to_string(use.frame));
  }
}

// Exactly the labels the behaviour reads, in their order, the first on frame 1.
void checkLabels(ClassChecker& c, const ClipClass& cls, const KindContract& k) {
  // A contract without labels sets no rule, so labels the class may have go unreported.
  if (k.labels.empty()) return;
  const SourcePos at = keyOr(cls, "labels");
  const std::string role = roleOf(k, cls);
  std::string known;
  for (const LabelNeed& need : k.labels) {
    // Builds the list for the last message: labels A, B and C become "A, B and C", a single one
    // stands alone.
    known += (known.empty() ? "" : need.label == k.labels.back().label ? " and " : ", ") + need.label;
    if (!cls.frameOfLabel(need.label)) c.report(at, role + " has no label " + need.label + " (" + need.why + ")");
  }
  const std::string& first = k.labels.front().label;
  if (auto f = cls.frameOfLabel(first); f && *f != 1)
    c.report(at, role + " has " + first + " on frame " + std::to_string(*f) + "; " + k.frameNoun + " 1 starts with " + first +
                     " (" + k.labels.front().why + "), so it belongs on frame 1");
  // Starts at the second label because the first is held to frame 1 above. With labels on frames
  // 1, 8 and 5, the second and third are compared and reported, as 8 >= 5. A pair with a missing
  // label is skipped, since that label has been reported.
  for (std::size_t i = 1; i + 1 < k.labels.size(); ++i) {
    const std::string &a = k.labels[i].label, &b = k.labels[i + 1].label;
    if (auto x = cls.frameOfLabel(a), y = cls.frameOfLabel(b); x && y && *x >= *y)
      c.report(at, role + " has " + a + " on frame " + std::to_string(*x) + ", not before " + b + " on frame " + std::to_string(*y));
  }
  for (const auto& [frame, label] : cls.labels)
    if (std::none_of(k.labels.begin(), k.labels.end(), [&](const LabelNeed& n) { return n.label == label; }))
      c.report(at, role + " has label '" + label + "' on frame " + std::to_string(frame) + "; the logic reads only " + known);
}

// A frame whose narration is played needs its text; a text no sound plays is a slip.
void checkNarration(ClassChecker& c, const ClipClass& cls, const KindContract& k) {
  const SourcePos at = keyOr(cls, "narration");
  const std::string role = roleOf(k, cls);
  for (int frame = 1; frame <= cls.frames; ++frame) {
    auto text = cls.narration.find(frame);
    const bool hasText = text != cls.narration.end() && !text->second.empty();
    // A sound on this frame from another source does not count, so a narration text beside it is
    // still reported as never narrated.
    const auto sound = std::find_if(k.sounds.begin(), k.sounds.end(), [&](const KindSound& s) {
      return s.source == KindSound::Text::Narration && s.frame == frame;
    });
    const std::string where = k.frameNoun + " " + std::to_string(frame) + " of " + role;
    if (sound == k.sounds.end() && hasText) c.report(at, where + " has a narration text, but the logic never narrates it");
    // A sound that carries its own text needs none from the class.
    if (sound != k.sounds.end() && sound->text.empty() && !hasText)
      c.report(at, where + " is narrated (" + sound->path({}) + ") but has no narration text");
  }
}

void checkPagesShown(ClassChecker& c, const ClipClass& cls, const KindContract& k, const BookContracts& contracts) {
  for (const PageShown& shown : k.pagesShown) {
    const ClipClass* nav = contracts.pageSetOf(shown.folder);
    if (!nav) continue;
    const std::string what = shown.what + " of " + roleOf(k, cls) + " shows page " + std::to_string(shown.page) + " of " + nav->name;
    // A page past the end is reported and left at that, as it has no section to compare.
    if (shown.page > nav->frames) {
      c.report(cls.pos, what + ", which has only " + std::to_string(nav->frames) + " pages");
      continue;
    }
    const std::string label = nav->labelInEffect(shown.page);
    if (label != shown.label)
      c.report(cls.pos, what + ", which is in section " + (label.empty() ? std::string("none") : label) + ", not in section " + shown.label);
  }
}

void checkRoot(ClassChecker& c, const BookContracts& contracts) {
  const std::string& root = c.book().info.rootClass;
  const KindContract* k = contracts.of(root);
  // A wrong starting class gives one message: it names the first class whose contract is a book
  // root, or says that the book cannot start from this one. `k` is null when the starting class
  // has no contract.
  if (k && k->standing == Standing::BookRoot) return;
  for (const ClipClass* cls : contracts.classes())
    if (contracts.of(cls->name)->standing == Standing::BookRoot) {
      c.report(c.bookPos(), "the book starts from '" + root + "'; the " + contracts.of(cls->name)->role + " is " + cls->name);
      return;
    }
  c.report(c.bookPos(), "the book starts from '" + root + "', which is no class the book can start from");
}

}  // namespace

void checkContracts(ClassChecker& checker, const BookContracts& contracts) {
  checkRoot(checker, contracts);
  for (const ClipClass* cls : contracts.classes()) {
    // Relies on classes() listing just classes for which of() has a contract.
    const KindContract& k = *contracts.of(cls->name);
    // Called for its bookkeeping: it counts the class as checked and marks it as needed.
    checker.need(cls->name, k.role);
    checkFrames(checker, *cls, k);
    checkLabels(checker, *cls, k);
    checkNarration(checker, *cls, k);
    checkChildren(checker, *cls, k, contracts);
    checkUses(checker, *cls, k);
    checkPagesShown(checker, *cls, k, contracts);
  }
}

}  // namespace ebook::check
