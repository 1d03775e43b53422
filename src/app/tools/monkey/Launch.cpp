/*
 * Builds one session of the book, then after each step brings sound, tree scan and logs up to date
 * before the invariants are checked.
 */
#include "app/tools/monkey/Launch.hpp"

#include "app/tools/monkey/SoundBackend.hpp"
#include "platform/RecordingSound.hpp"
#include "platform/Stage.hpp"

namespace ebook {

Launch::Launch(const Book& book, const ClipRegistry& registry, SoundBackend& backend, Bounds bounds)
    : backend_(backend), contracts_(book.library, registry) {
  // The clock is handed over before the stage exists, so it reads 0 until then.
  inner_ = backend.open([this] { return stage_ ? stage_->now() : 0.0; });
  sound_ = std::make_unique<WatchedSound>(*inner_, backend.hook());
  stage_ = std::make_unique<Stage>(book, registry, *sound_);
  invariants_ = std::make_unique<Invariants>(*stage_, bounds, backend.recording());
  stage_->start();
  scan_ = std::make_unique<TreeScan>(*stage_, contracts_);
}

// Defined here, where Stage is a complete type, as deleting it through unique_ptr needs.
Launch::~Launch() = default;

bool Launch::quitRequested() const { return stage_->desktop().quit; }

std::optional<std::string> Launch::afterStep() {
  // Passes on only the virtual time since the last call: from 1000 to 1040 ms, that is 40.
  backend_.service(stage_->now() - serviced_);
  serviced_ = stage_->now();
  scan_ = std::make_unique<TreeScan>(*stage_, contracts_);
  stage_->log().take();
  if (RecordingSound* recording = backend_.recording()) recording->take();
  return invariants_->check(*scan_, sound_->takePlayed());
}

}  // namespace ebook
