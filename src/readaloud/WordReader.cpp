/*
 * Runs a row of word buttons, each of which plays its own word file. Entering frame 1 wires the
 * buttons and preloads the words; a hit then stops all sound, resets the buttons, animates the one
 * hit and plays its file. The startsOn parameter picks the event and, with it, how the button
 * behaves afterwards.
 */
#include "readaloud/WordReader.hpp"

#include "names/MediaPaths.hpp"
#include "names/NumberedName.hpp"
#include "platform/Stage.hpp"

namespace ebook {

WordReaderParams readWordReaderParams(ParamReader& in) {
  WordReaderParams p;
  p.voicesNum = unsigned(in.integer("voicesNum", 1));
  p.startsOn = in.choice("startsOn", {{"press", Event::Press}, {"click", Event::Click}}, Event::Click);
  p.stem = in.text("stem");
  return p;
}

KindContract WordReader::contract(const Params& params) {
  KindContract c;
  c.role = "word reader";
  c.standing = Standing::Page;
  for (unsigned k = 0; k < params.voicesNum; ++k) {
    c.children.push_back({numbered(media::kReadStem, k), ChildSort::Button, FrameSpan::only(1), Control::Read});
    KindSound word;
    // The file depends on the stem and index alone, so it is fixed now and the place is ignored.
    word.path = [file = media::word(params.stem, k)](const SoundPlace&) { return file; };
    word.source = KindSound::Text::Child;
    word.child = numbered(media::kReadStem, k);
    word.channel = KindSound::Channel::Narration;
    c.sounds.push_back(std::move(word));
  }
  return c;
}

void WordReader::enteredFrame(int frame) {
  if (frame != 1) return;
  stop();
  word_ = NarrationSlot{};
  init();
  preloadSounds(contract(params_), soundPlaceOf(*this), stage().sound());
}

void WordReader::init() {
  voicesNum_ = params_.voicesNum;
  for (unsigned k = 0; k < voicesNum_; ++k) {
    Node* read = child(numbered(media::kReadStem, k));
    if (!read) continue;
    read->on(params_.startsOn, this, &WordReader::navegatevoices);
    // Only a button started by a press plays on, so only it needs resetting when the pointer
    // leaves.
    if (playsOn()) read->on(Event::Leave, this, &WordReader::navegatevoicesOUT);
    read->setHandCursor(true);
    read->setPointerAsWhole(true);
  }
}

void WordReader::navegatevoices(const EventInfo& e) {
  stage().sound().stopAll();
  currentClickedNum_ = indexAfter(e.currentTarget->name(), media::kReadStem.size());
  stage().log().write("currentClickedNumLAst==" + std::to_string(currentClickedNum_));
  // The reset comes first so that it cannot undo the look given to the button just hit.
  for (unsigned k = 0; k < voicesNum_; ++k)
    if (Node* read = child(numbered(media::kReadStem, k)); read && read->asClip()) read->asClip()->showFrame(1);
  // In press mode the button plays on from frame 1; in click mode it rests on frame 2.
  if (Clip* button = e.currentTarget->asClip()) playsOn() ? button->playFrom(1) : button->showFrame(2);
  loadSound();
}

void WordReader::navegatevoicesOUT(const EventInfo& e) {
  if (Clip* button = e.currentTarget->asClip()) button->showFrame(1);
}

void WordReader::loadSound() {
  const Clip* parentClip = parent() ? parent()->asClip() : nullptr;
  // The parent's frame is only logged, as 1 when there is no parent clip; it has no part in the
  // file name.
  stage().log().write("currentFrame====" + std::to_string(parentClip ? parentClip->currentFrame() : 1));
  word_.start(stage().sound(), media::word(params_.stem, currentClickedNum_));
}

}  // namespace ebook
