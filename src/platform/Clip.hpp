#pragma once

#include <string>
#include <vector>

#include "platform/ClipClass.hpp"
#include "platform/Node.hpp"

namespace ebook {

// A timeline clip: frames from 1, labels, and authored children on spans of frames.
// Behaviour comes from subclasses, which override enteredFrame() for their frame scripts.
class Clip : public Node {
 public:
  Clip(Stage& stage, const ClipClass& cls);
  // Makes an instance of an authored class with its whole subtree and enters its frame 1, running the
  // frame-1 scripts (children first). nullptr for an unknown class.
  static std::shared_ptr<Clip> create(Stage& stage, const std::string& className);
  Clip* asClip() override { return this; }
  const std::string& className() const override { return cls_->name; }
  const ClipClass& clipClass() const { return *cls_; }
  // Keeps the clip's class read while the clip lives, for a class the library may let go of.
  void holdClass(std::shared_ptr<const ClipClass> cls) { held_ = std::move(cls); }

  int currentFrame() const { return frame_; }
  int totalFrames() const { return cls_->frames; }
  std::string currentLabel() const { return cls_->labelInEffect(frame_); }
  bool playing() const { return playing_; }

  // Shows a frame and stands still there; a goto to the frame already shown runs nothing.
  void showFrame(int frame);
  bool showFrame(const std::string& label);  // false when the label does not exist
  // Shows a frame and plays on from it.
  void playFrom(int frame);
  void play();
  void stop() { playing_ = false; }
  // One tick of the book's frame rate while playing: the next frame, wrapping from the last to 1.
  void advanceFrame();

  // Whether `node` is one of the children this clip's timeline placed (not one added by code).
  bool isTimelineChild(const Node* node) const;
  // The placement a timeline child was built from (nullptr for a child added by code), so tools can
  // point at the line of the book that made what they see.
  const Placement* placementOf(const Node* node) const;

  // Frames the pupil may go to next from the one shown, the likeliest first, so that their drawing
  // can be prepared while this one is read; none unless a kind knows them.
  virtual std::vector<int> framesAhead() const { return {}; }
  // How deep classes nest within one instance: a class that contains itself cannot recurse without end.
  static constexpr int kMaxBuildDepth = 48;

  const Palette* ownPalette() const override { return palette_; }
  void takePalette(const Palette& outer) override;

 protected:
  // The clip's own script for `frame`, run on every entry of that frame.
  virtual void enteredFrame(int /*frame*/) {}

 private:
  struct Placed {
    const Placement* placement;
    std::weak_ptr<Node> node;
  };
  struct Entry;
  void enter(int frame, Entry* outer = nullptr);
  void removeChildrenOutside(int frame);
  void buildChildrenOn(int frame, Entry& entry);
  void applyKeyframes(int frame);
  std::shared_ptr<Node> buildChild(const Placement& placement, Entry& entry);

  const ClipClass* cls_;
  std::shared_ptr<const ClipClass> held_;  // cls_, when the library may let go of it
  const Palette* palette_;
  int frame_ = 0;  // 0 until frame 1 has been entered
  bool playing_ = false;
  std::vector<Placed> placed_;
};

}  // namespace ebook
