#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "platform/BookLoader.hpp"
#include "platform/ClipRegistry.hpp"
#include "platform/ScriptedSession.hpp"

// Screens of the sample book opened headless, as a pupil reaches them, for the benchmarks.
namespace bench {

struct SampleBook {
  std::optional<ebook::Book> book;
  ebook::ClipRegistry registry;
};

const SampleBook& sample();

// Unit 0 is the units menu; otherwise that unit's page `page`. With `sound` the book plays through it.
// Null when the book does not lead there.
std::unique_ptr<ebook::ScriptedSession> openAt(int unit, int page, ebook::SoundSystem* sound = nullptr);

// The unit navigator's path on a session opened at a unit page.
std::string navigatorOf(const ebook::ScriptedSession& s, int unit);

struct Busiest {
  int unit = 0, page = 0;
  std::size_t nodes = 0;
};

// The page of the book with the most nodes.
const Busiest& busiest();

}  // namespace bench
