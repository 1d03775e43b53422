#pragma once

#include "app/tools/check/BoundKinds.hpp"
#include "app/tools/check/ClassChecker.hpp"

namespace ebook::check {

// The unit page navigators, the sub-page navigator and the timed return clips.
void checkPages(ClassChecker& checker, const BoundKinds& kinds);

}  // namespace ebook::check
