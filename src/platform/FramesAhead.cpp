/*
 * Walks the shown tree from the top, multiplying matrices on the way down, and asks each clip
 * which frames may come next. Both entry points share this walk: signature() passes no list and
 * gets only the clips and their frames, while of() also collects the texts and shapes that would
 * enter, descending into the classes of nested clips.
 */
#include "platform/FramesAhead.hpp"

#include "platform/Clip.hpp"
#include "platform/Stage.hpp"
#include "platform/Timeline.hpp"

namespace ebook {

namespace {

class Walk {
 public:
  Walk(Stage& stage, std::vector<FramesAhead::Graphic>* graphics, FramesAhead::Signature& signature)
      : library_(stage.book().library), graphics_(graphics), signature_(signature) {}

  // A shown node with the matrix it is drawn with, as the display list multiplies them.
  void shown(Node& n, const Matrix& m) {
    // A hidden or fully transparent node hides its children too, so the whole subtree is skipped.
    if (!n.visible() || n.alpha() <= 0) return;
    if (Clip* clip = n.asClip()) lookAhead(*clip, m);
    for (const auto& child : n.children()) shown(*child, m * child->localMatrix());
  }

 private:
  void lookAhead(const Clip& clip, const Matrix& m) {
    const std::vector<int> frames = clip.framesAhead();
    if (frames.empty()) return;
    signature_.emplace_back(&clip, clip.currentFrame());
    if (!graphics_) return;
    // Frames form the outer loop to keep the order framesAhead() gives. Only placements that enter
    // count: on frame 3 looking to 4, one spanning 4 to 6 is taken, one spanning 2 to 5 is not.
    for (const int frame : frames)
      for (const Layer& layer : clip.clipClass().layers)
        for (const Placement& p : layer.items)
          if (p.spans(frame) && !p.spans(clip.currentFrame())) placed(p, frame, m, 0);
  }

  // A placement entering on `frame` of its clip, whose matrix is `parent`.
  void placed(const Placement& p, int frame, const Matrix& parent, int depth) {
    const Transform t = transformAt(p, frame);
    if (!p.visible || t.alpha <= 0) return;
    const Matrix m = parent * Matrix::of(t.x, t.y, t.scaleX, t.scaleY, t.rotation);
    if (m.flattened()) return;
    if (const auto* text = std::get_if<TextSpec>(&p.content)) {
      graphics_->push_back({text, nullptr, m});
    } else if (const auto* shape = std::get_if<ShapeSpec>(&p.content)) {
      graphics_->push_back({nullptr, shape, m});
    } else if (const auto* ref = std::get_if<ClipRef>(&p.content)) {
      const ClipClass* cls = library_.find(ref->className);
      // The depth limit ends the recursion when a class contains itself.
      if (!cls || depth >= Clip::kMaxBuildDepth) return;
      // A clip that enters starts on its frame 1, so only what stands there is taken.
      for (const Layer& layer : cls->layers)
        for (const Placement& q : layer.items)
          if (q.spans(1)) placed(q, 1, m, depth + 1);
    }
  }

  const ClipLibrary& library_;
  std::vector<FramesAhead::Graphic>* graphics_;
  FramesAhead::Signature& signature_;
};

}  // namespace

FramesAhead::Signature FramesAhead::signature(Stage& stage) {
  Signature s;
  Walk(stage, nullptr, s).shown(stage.top(), stage.top().localMatrix());
  return s;
}

std::vector<FramesAhead::Graphic> FramesAhead::of(Stage& stage, const Matrix& toOutput) {
  std::vector<Graphic> graphics;
  Signature s;
  Walk(stage, &graphics, s).shown(stage.top(), toOutput * stage.top().localMatrix());
  return graphics;
}

}  // namespace ebook
